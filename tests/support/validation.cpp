#include "support/fixture.h"
void vesk_test::validate_later(const std::string &, const std::string &) {}
