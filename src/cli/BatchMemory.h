#pragma once

#include <QtGlobal>

namespace cli {

// A terminal command that builds a large batch in memory (an import holds the copy file, the card records
// and the index pages) touches each of its pages once. On a virtual machine every 4 KB page fault costs
// microseconds, a fifth of a large import's time; so the heap grows ahead in one step, in transparent huge
// pages where the system offers them on request. That costs address space, not memory: a page is only
// backed when it is touched. For a command's own process, which ends with the batch.
void growHeapForBatch(qint64 expectedBytes);

} // namespace cli
