#include <gtest/gtest.h>

#include "screens/images.hpp"
#include "screens/tests/scripted_backend.hpp"

namespace quatro {
namespace {

class ImagesTest : public ::testing::Test {
protected:
    ImagesTest() : backend(fromSeconds(1)), machine(backend, {}), session(machine) { makeImages(session); }

    static int at(const BlockImage& image, int i, int j) {
        return image.pixels[static_cast<std::size_t>(j * image.width + i)];
    }

    test_support::ScriptedBackend backend;
    Machine machine;
    Session session;
};

TEST_F(ImagesTest, SizesAndTheScreenLeftBehind) {
    EXPECT_EQ(session.pieceImage[1].width, 20);
    EXPECT_EQ(session.pieceImage[1].height, 20);
    EXPECT_EQ(session.pieceImage[2].width, 20);
    EXPECT_EQ(session.ballImage.width, 21);
    EXPECT_EQ(session.ballImage.height, 11);
    EXPECT_EQ(machine.display().screenMode(), 2);
    // The ball stays on the screen, nothing else.
    const BlockImage whole = machine.captureBlock(0, 0, 639, 199);
    int lit = 0;
    for (const auto p : whole.pixels) lit += p != 0;
    int ballLit = 0;
    for (const auto p : session.ballImage.pixels) ballLit += p != 0;
    EXPECT_EQ(lit, ballLit);
    EXPECT_GT(ballLit, 40);
}

// Across the middle row: the outline at image columns 2 and 18, inside it the
// stripes of each piece's tile as the capture at x 50 and 70 shows them.
TEST_F(ImagesTest, PiecesCarryTheirStripesInsideTheSameOutline) {
    const int stripes[3][4] = {{}, {3, 2, 0, 3}, {1, 3, 0, 0}};
    for (const int player : {1, 2}) {
        const BlockImage& piece = session.pieceImage[player];
        EXPECT_EQ(at(piece, 2, 10), 3) << player;
        EXPECT_EQ(at(piece, 18, 10), 3) << player;
        EXPECT_EQ(at(piece, 1, 10), 0) << player;
        EXPECT_EQ(at(piece, 0, 0), 0) << player;
        for (int i = 3; i <= 17; ++i) EXPECT_EQ(at(piece, i, 10), stripes[player][i % 4]) << player << " column " << i;
    }
    // Row by row the outer ends of the two outlines agree.
    for (int j = 0; j < 20; ++j) {
        int first[3] = {-1, -1, -1}, last[3] = {-1, -1, -1};
        for (const int player : {1, 2})
            for (int i = 0; i < 20; ++i)
                if (at(session.pieceImage[player], i, j) != 0) {
                    if (first[player] < 0) first[player] = i;
                    last[player] = i;
                }
        EXPECT_EQ(first[1], first[2]) << "row " << j;
        EXPECT_EQ(last[1], last[2]) << "row " << j;
    }
}

TEST_F(ImagesTest, PlacingAPieceTwiceLeavesTheScreenAsItWas) {
    machine.setScreenMode(1);
    machine.placeBlock(50, 10, session.pieceImage[1]);
    EXPECT_EQ(machine.captureBlock(50, 10, 69, 29), session.pieceImage[1]);
    machine.placeBlock(50, 10, session.pieceImage[1]);
    EXPECT_EQ(machine.captureBlock(50, 10, 69, 29), (BlockImage{20, 20, std::vector<std::uint8_t>(400, 0)}));
}

// A checkerboard inside an outline centred on column 10, row 4; the last rows stay empty.
TEST_F(ImagesTest, BallIsACheckerboardDisc) {
    const BlockImage& ball = session.ballImage;
    EXPECT_EQ(at(ball, 0, 4), 1);   // the outline's left end
    EXPECT_EQ(at(ball, 20, 4), 1);  // and right end
    for (int i = 2; i <= 18; ++i) EXPECT_EQ(at(ball, i, 4), (i + 4) % 2 == 0 ? 1 : 0) << "column " << i;
    for (int j = 9; j <= 10; ++j)
        for (int i = 0; i < 21; ++i) EXPECT_EQ(at(ball, i, j), 0) << i << "," << j;
}

}  // namespace
}  // namespace quatro
