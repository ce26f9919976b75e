/* The floor of a program start: a C program that prints one line, as `--version` does. */
#include <stdio.h>

int main(void) {
    puts("1.0.0.0");
    return 0;
}
