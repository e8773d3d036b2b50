// A module with one entry point for the kit loader's tests.
extern "C" __attribute__((visibility("default"))) int ProbeAnswer() { return 42; }
