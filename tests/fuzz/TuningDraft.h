// What the fuzzers of the engine and of its wrapper share: a tuning to damage, and audio to play through it.
#pragma once

#include <string>

#include "engine/chain/tuning_table.h"
#include "fuzz/Script.h"
#include "support/signals.h"

namespace test {

/// A valid tuning with every stage switched on and every coefficient record filled.
const OrvixTuning& RichTuning();

/// A number for one of the entry's values, mostly an accepted one.
std::string InventValue(Dice& dice, const OrvixTuningEntry& entry);

/// The arguments of an Arguments::Poke() that changes a setting or a coefficient of RichTuning(), which lies
/// `tuningOffset` bytes into what is poked.
std::string InventTuningPoke(Dice& dice, size_t tuningOffset);

/// "frames,shape,amplitude", and the signal that such arguments describe. The amplitude may be any float.
std::string InventSignal(Dice& dice);
Signal ReadSignal(Arguments& arguments);

}  // namespace test
