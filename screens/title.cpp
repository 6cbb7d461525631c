#include "screens/title.hpp"

#include <cmath>

#include "platform/numbers/single_precision.hpp"
#include "screens/any_key.hpp"
#include "screens/images.hpp"
#include "screens/screens.hpp"
#include "sound/music.hpp"

namespace quatro {

namespace {

// The ball's vertical swing: sine of the x position taken in radians, so the
// ball zigzags up and down, one swing about every five steps. A single, as
// the platform's SIN gives it.
double pathFunction(double x) { return toSingle(std::sin(x)); }

// Copies the title out of the credits line into the banner, each lit pixel
// a dark box: 5 across and 4 down.
void magnifyTitle(Machine& machine) {
    double yo = 0;
    for (int p = 112; p <= 118; ++p) {
        double xo = 0;
        for (int q = 190; q <= 269; ++q) {
            if (machine.readPixel(q, p) == 1) {
                machine.resetPixel(q + xo - 70, p + yo - 63);
                machine.drawMacro("U4;R3;D4;L3");
            }
            xo += 4;
        }
        yo += 3;
    }
}

struct Point {
    double x;
    double y;
};

}  // namespace

void drawBanner(Machine& machine, const BlockImage& ball) {
    for (int y0 = 10; y0 <= 100; ++y0) {
        machine.placeBlock(72, y0, ball);
        machine.placeBlock(553, y0, ball);
        machine.setPixel(95, y0 + 4);
        machine.drawMacro("R458");
        machine.pauseCount(70);
    }
}

void drawTitleScreen(Session& session) {
    Machine& machine = session.machine;
    machine.clearScreen();
    drawBanner(machine, session.ballImage);
    machine.locateCursor(15, 15);
    machine.printText(creditsLine, true);
    magnifyTitle(machine);
    machine.locateCursor(23, 24);
    machine.printText("Carregue numa tecla para continuar", true);
}

bool animationStep(Session& session, double x) {
    Machine& machine = session.machine;
    const Point centre{x, singleSum(110, singleProduct(25, pathFunction(x)))};
    machine.placeBlock(centre.x, centre.y, session.ballImage);
    // Drawn in this order: A and C across, B and D down. The generator is not
    // reseeded, so the sparks are the same on every run (docs/quirks.md).
    // Computed in single precision, as the platform does: a half it reaches
    // rounds away from zero on the screen.
    const double a = singleProduct(50, machine.randomFraction());
    const double b = singleProduct(30, machine.randomFraction());
    const double c = singleProduct(50, machine.randomFraction());
    const double d = singleProduct(30, machine.randomFraction());
    const Point sparks[3] = {{singleSum(x, -a), singleSum(centre.y, -b)},
                             {singleSum(x, -c), singleSum(centre.y, -d)},
                             {singleSum(x, a), singleSum(centre.y, d)}};
    for (const Point& spark : sparks) machine.placeBlock(spark.x, spark.y, session.ballImage);
    machine.pauseCount(200);
    // Placed again at the same points, the ball and sparks leave the screen as it was.
    machine.placeBlock(centre.x, centre.y, session.ballImage);
    for (const Point& spark : sparks) machine.placeBlock(spark.x, spark.y, session.ballImage);
    // One key ends the title; the rest wait for the menu (docs/quirks.md).
    if (!machine.pollKey().empty()) {
        machine.clearScreen();
        return true;
    }
    // Only the title supplies the theme, and not after a key: kept on purpose (docs/quirks.md).
    pollBackgroundMusic(machine, session.musicPhase);
    return false;
}

void runTitle(Session& session) {
    drawTitleScreen(session);
    offerAnyKey(session.machine, "QUATRO EM LINHA");
    for (;;) {
        for (int x = 65; x <= 550; x += 5) {
            if (animationStep(session, x)) return;
        }
    }
}

Screen startUp(Session& session) {
    session.musicPhase = 1;
    makeImages(session);
    runTitle(session);
    session.tables = loadTables();
    return Screen::menu;
}

}  // namespace quatro
