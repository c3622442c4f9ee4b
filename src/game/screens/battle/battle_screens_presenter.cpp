#include "game/screens/battle/battle_screens_presenter.h"

namespace Kelvo::Marchfall::UI {} // namespace Kelvo::Marchfall::UI
