#pragma once

namespace tallowmere::bench {

// Stores one scan of 50,000 file results through ICloudScanRepository and through the
// sqlite3 tool (the same rows in one transaction), reads the 100 most pressing results
// back, searches the rows by name as the results list does (against the sqlite3 tool) and
// reads their last page. Prints one line per figure. Throws when a step fails.
void runScanStoreBench();

}  // namespace tallowmere::bench
