#pragma once

#include "core/errors.h"
#include "framework/namespaces.h"

#include <string>
#include <vector>

namespace ZuGameEngine {

/// The save on the device cannot be read, or it holds a record that the game cannot take. The files stay as they are
/// until the player answers the dialog; a reload then sets them aside, untouched, under names that say so, and goes on
/// from an earlier save if there is one, or as a new player.
class DamagedSaveException final : public FileLoadException {
public:
    DamagedSaveException(std::string message, std::vector<std::string> files, ErrorPtr cause);

    /// Names the save and what is wrong with it, and what a reload does.
    std::string localized() const;

    std::vector<std::string> files;
};

} // namespace ZuGameEngine
