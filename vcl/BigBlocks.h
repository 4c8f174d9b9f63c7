// How the process's heap serves big blocks.
#pragma once

// Makes every big block a mapping of its own, so that growing one moves no bytes. The editor's
// document grows its text buffer step by step while a big file loads; where the heap copies a
// grown block instead, each step past a few megabytes holds the window up for tens of
// milliseconds. Affects the whole process; the same every time it is called.
void MapBigBlocks();
