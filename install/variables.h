// The script's 27 %Name% variables and their expansion with this machine's values.
#pragma once

#include "core/string.h"
#include "install/variable_expansion.h"

#include <stdint.h>

struct RunState;

constexpr int32_t VariableCount = 27;

// Every token with its value as it is now: the run's installation directory
// (settings.install_directory) and shared_path as they stand, the folders by
// fresh lookups, the program's own places as fixed at start-up. In
// substitution order, which is part of the expansion rule.
void current_variable_bindings(const RunState& run, VariableBinding (&table)[VariableCount]);

// Replaces, in text itself, every variable token by its value (see
// expand_variable_bindings for the rule). Tokens that are not variables stay.
void expand_variables(const RunState& run, String& text);
