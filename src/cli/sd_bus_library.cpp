// SdBusLibrary: dlopen of libsystemd.so.0 and dlsym of each function the notification calls.
#include "cli/sd_bus_library.h"

#include <dlfcn.h>

#include <string>

namespace zomera::cli {
namespace {

// The library's soname: the one a program linked against libsystemd would load.
constexpr const char* kLibraryName = "libsystemd.so.0";

class Loader {
  public:
    explicit Loader(void* library) : library_(library) {}

    template <class Function>
    void Find(const char* name, Function& function) {
        function = reinterpret_cast<Function>(::dlsym(library_, name));
        if (!function && missing_.empty()) missing_ = name;
    }
    const std::string& Missing() const { return missing_; }

  private:
    void* library_;
    std::string missing_;  // the first function not found
};

Result<SdBusLibrary> Load() {
    // Kept open for the life of the process: the functions are called until it ends.
    void* library = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = ::dlerror();
        return Error{ErrorKind::Io, std::string("cannot load ") + kLibraryName + ": " + (reason ? reason : "unknown")};
    }
    SdBusLibrary functions;
    Loader loader(library);
    loader.Find("sd_bus_open_user", functions.openUser);
    loader.Find("sd_bus_close_unref", functions.closeUnref);
    loader.Find("sd_bus_process", functions.process);
    loader.Find("sd_bus_wait", functions.wait);
    loader.Find("sd_bus_call_async", functions.callAsync);
    loader.Find("sd_bus_slot_unref", functions.slotUnref);
    loader.Find("sd_bus_message_new_method_call", functions.messageNewMethodCall);
    loader.Find("sd_bus_message_append", functions.messageAppend);
    loader.Find("sd_bus_message_ref", functions.messageRef);
    loader.Find("sd_bus_message_unref", functions.messageUnref);
    loader.Find("sd_bus_message_get_error", functions.messageGetError);
    loader.Find("sd_bus_message_enter_container", functions.messageEnterContainer);
    loader.Find("sd_bus_message_read", functions.messageRead);
    if (!loader.Missing().empty())
        return Error{ErrorKind::Io, std::string(kLibraryName) + " has no " + loader.Missing()};
    return functions;
}

}  // namespace

Result<const SdBusLibrary*> LoadSdBusLibrary() {
    static const Result<SdBusLibrary> loaded = Load();
    if (!loaded) return loaded.error();
    return &loaded.value();
}

}  // namespace zomera::cli
