/*
 * Puts the shared flags back by expanding their field list into assignments.
 */
#include "Core/Variables.h"

#include "Core/Action.h"

void Variables::resetToDefaults() {
#define QF_VARIABLES_RESET(type, name, initial) name = initial;
    QF_VARIABLES_FIELDS(QF_VARIABLES_RESET)
#undef QF_VARIABLES_RESET
}
