/*
 * Holds the running edition, which is the first enumerator until the entry point changes it.
 */
#include "core/Edition_Switch.h"

TEdition Edition = TEdition::Zendrils;
