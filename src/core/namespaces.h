#pragma once

/// The core library: futures, events, observable collections, numbers and small utilities.
namespace ZuEngine {}
