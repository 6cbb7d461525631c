#include "sound/music.hpp"

#include <string_view>

namespace quatro {

namespace {

// Background mode, tempo 200, legato, eighths, octave 2: the state every
// theme part starts from, since the parts set none of it themselves.
constexpr std::string_view themeSettings = "MBT200MLL8O2";

constexpr std::string_view themePart1 = "F.A16O3CFAGFDO2BO3CP4P2O2F.A16O3CFAGFDC2.DO2A-A-2.A-O3DO2A-FP4P2";
constexpr std::string_view themePart2 = "O2F.A16O3CFAGFDO2BO3CP4";
constexpr std::string_view themePart3 =
    ">P2CMNG4MLG4D+32ECP8CMNF4MLF4L16E-FE-CO2MLB-G+MNB4MLB4L16B-BB-A-L8FO1CO2E-FP4P2";

constexpr std::string_view closingTuneA = "MBO4T125L19G.BA.>C<B>D<BG.G.BA.>C<B.G.G.BA.>C<B>D<B.G.>E.E<A>C<B.G.>";
constexpr std::string_view closingTuneB = "MBO4T125L19CFF.F.FE.G.G..CGG.G.GF.A.A..FAA.A..A+.>D.D..DC.C.<A+.E.F..";

}  // namespace

void pollBackgroundMusic(Machine& machine, int& musicPhase) {
    machine.playMusic(themeSettings);
    // Part 1 waits for silence; parts 2 and 3 are queued behind the last
    // entry of the part before them, so that they follow without a gap.
    if (machine.queuedNotes() == 0 && musicPhase == 1) {
        machine.playMusic(themePart1);
        musicPhase = 2;
    }
    if (machine.queuedNotes() == 1 && musicPhase == 2) {
        machine.playMusic(themePart2);
        musicPhase = 3;
    }
    if (machine.queuedNotes() == 1 && musicPhase == 3) {
        machine.playMusic(themePart3);
        musicPhase = 1;
    }
}

void playClosingTune(Machine& machine) {
    machine.seedRandom(machine.clockSeconds());
    machine.playMusic(machine.randomFraction() > 0.5 ? closingTuneA : closingTuneB);
}

}  // namespace quatro
