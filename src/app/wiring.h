#pragma once

namespace Kelvo::Marchfall {

struct ClientSettings;

/// Gives the features and the battle what they ask of the layers around them. Once, after the tables have loaded and
/// before the controllers do.
void connectGame(const ClientSettings& settings);
/// Before the start-up chain, which creates the studio.
void connectAnimatedModels(const ClientSettings& settings);

} // namespace Kelvo::Marchfall
