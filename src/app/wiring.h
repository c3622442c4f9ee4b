#pragma once

namespace Kelvo::Marchfall {

struct ClientSettings;

/// Gives the features and the battle what they ask of the layers around them. Once, after the tables have loaded and
/// before the controllers do.
void connectGame(const ClientSettings& settings);
/// The back-end services of a build whose settings name a back end, once, before anything asks the registry for them.
void connectBackEnd(const ClientSettings& settings);
/// The error dialog, for every failure that reaches the player from then on. Once the local panels are on their way;
/// an error before that is logged.
void connectErrorDialog();
/// Before the start-up chain, which creates the studio.
void connectAnimatedModels(const ClientSettings& settings);

} // namespace Kelvo::Marchfall
