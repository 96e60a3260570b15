// The lines zomera-cli writes on stderr besides progress: notes, warnings and the one line of a failure.
#pragma once

#include <string>

#include "cli/command_result.h"

namespace zomera::cli {

// "zomera-cli: TEXT": something worth knowing that is no failure.
void PrintNote(const std::string& text);

// "zomera-cli: warning: TEXT": something went wrong that does not fail the command.
void PrintWarning(const std::string& text);

// Asks "zomera-cli: QUESTION [y/N] " on stderr and reads the answer when stdin is a terminal: y or yes goes on;
// anything else, or no terminal, is no.
bool ConfirmedOnTerminal(const std::string& question);

// "zomera-cli: error: WHAT: WHY".
void PrintFailure(const CommandFailure& failure);

}  // namespace zomera::cli
