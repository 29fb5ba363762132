#pragma once
// "City": the streamed city under the game-scene set, entered by the intro helicopter, with the
// pet at the player's heels and drivable vehicles parked on a square; with the launch's bot
// option an automatic player jumps out, walks a street and tears a building down.
// "KnifeAndSword": one district of the same city, on foot from the start with a sword in hand.

namespace content {

/// Registers "City" and "KnifeAndSword".
void RegisterCityScenes();

}  // namespace content
