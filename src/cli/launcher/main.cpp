// kinetra-cli itself is this small program: it prints the version on its own and hands every
// other command line to the module that holds the jobs (../lib/kinetra from the program's
// folder, in the build tree as in an installation). A study calls the tool thousands of times:
// nothing of Qt, FFmpeg or the painting is loaded before a command needs it.

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

constexpr char kModule[] = "/../lib/kinetra/libkinetra-cli-core.so";

using Entry = int (*)(int, char**);

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        puts(KINETRA_VERSION);
        return 0;
    }
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - sizeof(kModule));
    if (length <= 0) {
        perror("kinetra-cli: cannot find its own program file");
        return 1;
    }
    path[length] = '\0';
    *strrchr(path, '/') = '\0';
    strcat(path, kModule);
    // Lazily: a command calls a small part of the functions the module could.
    void* module = dlopen(path, RTLD_LAZY | RTLD_GLOBAL);
    const Entry entry =
        module ? reinterpret_cast<Entry>(dlsym(module, "kinetra_cli_main")) : nullptr;
    if (!entry) {
        fprintf(stderr, "kinetra-cli: %s\n", dlerror());
        return 1;
    }
    return entry(argc, argv);
}
