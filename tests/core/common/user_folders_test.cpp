// UserFolder: the XDG variable when it holds an absolute path, else the folder below the home folder.
#include "core/common/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace zomera {
namespace {

constexpr const char* kVariable = "ZOMERA_TEST_XDG_HOME";

// Sets or unsets an environment variable for one scope and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderRow {
    const char* name;
    const char* variable;
    const char* home;
    const char* expected;
};

const FolderRow kFolderRows[] = {
    {"an absolute variable wins", "/data/xdg", "/home/u", "/data/xdg"},
    {"a relative variable is ignored", "xdg", "/home/u", "/home/u/.config"},
    {"an empty variable is ignored", "", "/home/u", "/home/u/.config"},
    {"unset: below the home folder", nullptr, "/home/u", "/home/u/.config"},
};

TEST(UserFolder, FollowsTheBaseDirectoryRules) {
    for (const auto& row : kFolderRows) {
        SCOPED_TRACE(row.name);
        const ScopedVariable variable(kVariable, row.variable);
        const ScopedVariable home("HOME", row.home);
        EXPECT_EQ(UserFolder(kVariable, ".config"), std::filesystem::path(row.expected));
    }
}

}  // namespace
}  // namespace zomera
