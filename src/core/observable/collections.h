#pragma once

// All the collections that hold state. Their views are in "core/views/views.h".

#include "core/observable/keyed_set.h"
#include "core/observable/map_sequences.h"
#include "core/observable/mutable_map.h"
#include "core/observable/mutable_seq.h"
#include "core/observable/mutable_single_seq.h"
#include "core/observable/observable_set.h"
