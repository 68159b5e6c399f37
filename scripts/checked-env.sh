# Sourced by sanitize.sh and fuzz.sh: what the sanitizers of the checked
# build look for and how they report it.  Every report ends the program with
# a failure (the build makes undefined behaviour fatal too); leaks are
# looked for at exit, and by libFuzzer after every input.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Reports name functions and lines through LLVM's symbolizer (package llvm-14).
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
