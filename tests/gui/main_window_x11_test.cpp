// Main window on an X server: the window type task bars read, and the window manager hints of the busy state.
#include "gui/main_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

namespace zomera::gui {
namespace {

// _MOTIF_WM_HINTS values: flags, functions, …; the flag that makes the functions apply, and the functions.
constexpr std::uint32_t kFunctionsValid = 1;
// Bit in the functions word that allows moving the window.
constexpr std::uint32_t kFunctionMove = 4;
// Bit in the functions word that allows closing the window.
constexpr std::uint32_t kFunctionClose = 0x20;

// xcb replies are allocated with malloc, so unique_ptr releases them with std::free.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

class MainWindowX11Test : public ::testing::Test {
  protected:
    void SetUp() override {
        // These tests only run on the xcb platform; on any other platform SetUp fails.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        connection_ = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    xcb_atom_t Atom(const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        // The atom is interned with only_if_exists 0, so it is created if missing. XCB_ATOM_NONE
        // is returned only when no reply comes.
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    // The window's 32-bit property `name` as the server holds it; empty when it is not set.
    std::vector<std::uint32_t> Property(const char* name) {
        const auto id = static_cast<xcb_window_t>(window_.windowHandle()->winId());
        // Reads any type from offset 0 for up to 32 four-byte units, so at most 32 values are
        // returned.
        const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, id, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 32), nullptr));
        std::vector<std::uint32_t> values;
        // An absent property comes back with format 0, which lands here as an empty vector.
        if (!reply || reply->format != 32) return values;
        // The value length is in bytes; each 32-bit item takes four. For example, a 20-byte value
        // gives 5 values.
        values.resize(static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4);
        std::memcpy(values.data(), xcb_get_property_value(reply.get()), values.size() * 4);
        return values;
    }

    xcb_connection_t* connection_ = nullptr;
    MainWindow window_{nullptr};
};

TEST_F(MainWindowX11Test, IsANormalTopLevelWindow) {
    // _NET_WM_WINDOW_TYPE must be exactly NORMAL, and no transient-for owner may be set.
    EXPECT_EQ(Property("_NET_WM_WINDOW_TYPE"), (std::vector<std::uint32_t>{Atom("_NET_WM_WINDOW_TYPE_NORMAL")}));
    EXPECT_TRUE(Property("WM_TRANSIENT_FOR").empty());
}

// When idle, the functions word includes close. While busy, it is exactly the move bit, so every
// other function is withheld. After LeaveBusy, close is allowed again.
TEST_F(MainWindowX11Test, BusyWindowMayOnlyBeMoved) {
    auto hints = Property("_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & kFunctionsValid);
    EXPECT_TRUE(hints[1] & kFunctionClose);

    window_.Host().EnterBusy();
    hints = Property("_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & kFunctionsValid);
    EXPECT_EQ(hints[1], kFunctionMove);
    EXPECT_FALSE(window_.close());

    window_.Host().LeaveBusy();
    hints = Property("_MOTIF_WM_HINTS");
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & kFunctionsValid);
    EXPECT_TRUE(hints[1] & kFunctionClose);
}

}  // namespace
}  // namespace zomera::gui
