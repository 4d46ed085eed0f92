// A component library for the registration tests: register writes its
// section of the components file, unregister fails with E_FAIL.
#include <cstdio>

#include "core/component_entry.h"

extern "C" __attribute__((visibility("default"))) int vyx_register_server(const char* file) {
    std::FILE* f = std::fopen(file, "w");
    if (!f) return 5;
    std::fputs(
        "[Test.Component]\nDescription=Test component\nCLSID={0000-1111}\n"
        "Server=/lib/test.so\nVersion=1.0\n",
        f);
    std::fclose(f);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int vyx_unregister_server(const char*) {
    return static_cast<int>(0x80004005u);
}
