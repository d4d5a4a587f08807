// The library's only export: the exit entry point, called when the library is unloaded.
extern "C" __attribute__((visibility("default"))) int WEP(int /*exitType*/) {
    return 1;
}
