// SPDX-License-Identifier: MIT
// The same host as pedantic.c, as C++.
#include "pedantic.c"
