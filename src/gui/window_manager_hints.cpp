// The busy window's _MOTIF_WM_HINTS: Qt writes "all functions" when no button hint is left, so the window writes
// "move only" itself.
#include "gui/window_manager_hints.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace zomera::gui {

namespace {

// _MOTIF_WM_HINTS is five 32-bit values: flags, functions, decorations, input mode, status.
constexpr int kHintValues = 5;
constexpr int kFlagsIndex = 0;
constexpr int kFunctionsIndex = 1;
constexpr std::uint32_t kFunctionsValid = 1;  // flags bit: the functions value applies
constexpr std::uint32_t kFunctionMove = 4;
constexpr char kHintsName[] = "_MOTIF_WM_HINTS";

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

}  // namespace

void AllowMoveOnly(QWindow& window) {
    // Only the xcb platform has the window on an X server (the offscreen platform may answer for X11 too).
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window.handle()) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const ReplyPtr<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kHintsName - 1, kHintsName), nullptr));
    if (!atom) return;

    // The decorations Qt chose stay as they are; only the functions change.
    std::array<std::uint32_t, kHintValues> hints{};
    const ReplyPtr<xcb_get_property_reply_t> current(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, atom->atom, atom->atom, 0, kHintValues), nullptr));
    if (current && current->format == 32 &&
        xcb_get_property_value_length(current.get()) >= static_cast<int>(sizeof hints))
        std::memcpy(hints.data(), xcb_get_property_value(current.get()), sizeof hints);
    hints[kFlagsIndex] |= kFunctionsValid;
    hints[kFunctionsIndex] = kFunctionMove;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, kHintValues, hints.data());
    xcb_flush(connection);
}

}  // namespace zomera::gui
