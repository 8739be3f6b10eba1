#pragma once

#include <string>

// The shipped examples, for test programs built with PYXALIS_EXAMPLES naming their folder: the
// loaders and the sample application.
inline const std::string Examples = PYXALIS_EXAMPLES;
inline const std::string SampleApp = Examples + "/sample-app.hex";
