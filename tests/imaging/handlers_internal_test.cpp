// The imaging and device-IO test handlers once more, for the executable that
// links the library's internals (its skeletons call them too).
#include "deviceio/handlers_test.cpp"
#include "imaging/handlers_test.cpp"
