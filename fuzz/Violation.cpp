/*
 * Reports a failed download property on stderr, then aborts the process.
 */
#include "fuzz/Violation.h"

#include <cstdio>
#include <cstdlib>

void Violation(const std::string& What) {
    std::fprintf(stderr, "download property violated: %s\n", What.c_str());
    std::abort();
}
