// Exports an unmangled C function that answers the constant 42.
extern "C" int msiprobe_answer() { return 42; }
