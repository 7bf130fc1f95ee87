#include "core/decimal.h"

char DecimalSeparator() { return '.'; }
