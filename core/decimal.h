// The user's decimal separator: "sDecimal" of [intl] in WIN.INI, default ".", read once.
#pragma once

char DecimalSeparator();
