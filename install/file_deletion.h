// The file deletions the script asks for before anything is placed.
#pragma once

struct RunState;

// Deletes, in script order, every file of the script's deletion list whose
// condition holds: the path with its variables expanded and made absolute
// below the installation directory; a date condition (1 the same date, 2
// not before, 3 not after; with a time when the value has a valid one) or
// a size condition (4 equal, 5 at least, 6 at most); any other condition
// always holds. What is deleted, what fails and what is left for the next
// restart goes to the activity log; a restart registration that fails goes
// to the failure report. A value that is not a date ends the program with
// the corrupt-installer error 65.
void delete_files(RunState& run);
