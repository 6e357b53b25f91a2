// Reading the product's file data: the data block from the section and the volume files, with the user's help.
#pragma once

struct RunState;

// Assembles the data block into run.install.data, asking the user for every
// volume file that is missing or wrong, then checks it and decodes it, with
// the progress window's stages between. A damaged block ends the program
// with the corrupt-installer error; cancelling a volume prompt and
// confirming ends it through exit_program. On return the block's cursor
// stands at the first file record.
void load_file_data(RunState& run);
