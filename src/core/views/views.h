#pragma once

// Every collection and every view but the windows of "core/views/windows.h", which few sources take and which hold
// events of their own. For .cpp files; a header needs only "core/observable/fwd.h".

#include "core/observable/aggregates.h"
#include "core/observable/collections.h"
#include "core/observable/pickers.h"
#include "core/views/casted.h"
#include "core/views/cherry_picked.h"
#include "core/views/combined_maps.h"
#include "core/views/concatenated.h"
#include "core/views/filtered.h"
#include "core/views/grouped.h"
#include "core/views/indexed.h"
#include "core/views/mapped.h"
#include "core/views/padded.h"
#include "core/views/reordered.h"
#include "core/views/sorted.h"
#include "core/views/unique.h"
