// ThreadSanitizer suppressions for the hidraw tests: umockdev and GLib synchronise through their own futexes,
// which ThreadSanitizer does not see, so their internal accesses look like races; libudev's seed of its random
// numbers is shared by the testbed's event sender and the removal watch. Reports in our code stay.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libumockdev.so\n"
           "race:libglib-2.0.so\n"
           "race:libgio-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "race:libudev.so\n";
}
