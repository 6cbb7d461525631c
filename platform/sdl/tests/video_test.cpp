/*
 * Checks how a game screen is stretched to a window's size, first as arithmetic and then as
 * pixels. The ScaleAxis tests take one axis at a time: each picture position has a tap, naming one
 * or two neighbouring screen pixels and a weight between them, and reach turns a range of screen
 * pixels back into the picture positions that use it. The VideoOffscreen test draws into a
 * Display, presents it through Video and reads the window's surface back, to compare a series of
 * partial updates with one full redraw.
 */
#include "platform/sdl/video.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "testing/environment.hpp"

namespace quatro {
namespace {

TEST(ScaleAxis, MixesAtMostTwoNeighboursAndBlursEachEdgeByAtMostAPixelOfTheWindow) {
    struct Case {
        int screen, picture;
    };
    for (const Case& c : {Case{320, 960}, Case{640, 960}, Case{200, 720}, Case{200, 240}, Case{320, 1283},
                          Case{640, 641}, Case{200, 1080}}) {
        const ScaleAxis axis(c.screen, c.picture);
        const auto& taps = axis.taps();
        ASSERT_EQ(std::ssize(taps), c.picture);
        EXPECT_EQ(taps.front().first, 0) << c.screen << "->" << c.picture;
        EXPECT_EQ(taps.back().second, c.screen - 1) << c.screen << "->" << c.picture;
        // The limit is the picture's size over the largest whole multiple of the screen's size
        // that fits in it, rounded up. For 200->720 the multiple is 3 and the limit (720 + 600 -
        // 1) / 600 = 2 positions; for 320->960 it is (960 + 960 - 1) / 960 = 1.
        const int multiple = std::max(1, c.picture / c.screen);
        const int blurLimit = (c.picture + c.screen * multiple - 1) / (c.screen * multiple);
        // A position that blends pixels n and n + 1 is counted at n, so each entry is the width of
        // the blur on one edge.
        std::vector<int> mixedAt(static_cast<std::size_t>(c.screen), 0);
        for (std::size_t x = 0; x < taps.size(); ++x) {
            const ScaleAxis::Tap& t = taps[x];
            if (x > 0) {
                EXPECT_GE(t.first, taps[x - 1].first) << "in order";
            }
            // Weight 0 takes one pixel unmixed; second then repeats first, so it stays inside the
            // screen even at the last pixel.
            if (t.weight == 0) {
                EXPECT_EQ(t.second, t.first);
            } else {
                EXPECT_EQ(t.second, t.first + 1);
                EXPECT_LT(t.weight, 256);
                ++mixedAt[static_cast<std::size_t>(t.first)];
            }
        }
        for (const int mixed : mixedAt) EXPECT_LE(mixed, blurLimit) << c.screen << "->" << c.picture;
        if (c.picture % c.screen == 0) {
            EXPECT_EQ(*std::max_element(mixedAt.begin(), mixedAt.end()), 0) << "a whole multiple is not blurred";
        }
    }
}

TEST(ScaleAxis, ReachHoldsEveryPositionThatMixesAPixelOfTheRange) {
    for (const auto& [screen, picture] : {std::pair{640, 960}, std::pair{200, 720}, std::pair{320, 1283}}) {
        const ScaleAxis axis(screen, picture);
        for (const auto& [from, to] :
             {std::pair{0, 1}, std::pair{17, 18}, std::pair{100, 140}, std::pair{screen - 1, screen}}) {
            // The range and the reach are both half-open. Comparing at each x catches a reach that
            // is too short, which would leave old pixels in the window, as well as one that is too
            // long.
            const auto [begin, end] = axis.reach(from, to);
            for (int x = 0; x < picture; ++x) {
                const ScaleAxis::Tap& t = axis.taps()[static_cast<std::size_t>(x)];
                const bool mixes = (t.first >= from && t.first < to) || (t.second >= from && t.second < to);
                EXPECT_EQ(mixes, x >= begin && x < end)
                    << screen << "->" << picture << " [" << from << "," << to << ") at " << x;
            }
        }
    }
}

// The window's pixels, under the offscreen driver.
class VideoOffscreen : public testing::Test {
protected:
    // SDL picks its video driver during SDL_Init, so the variable has to be set before it.
    void SetUp() override {
        test_support::setEnvironment("SDL_VIDEODRIVER", "offscreen");
        drawWithoutGraphicsProcessor();  // as the game's window does
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_Quit(); }

    // The pitch is in bytes and may exceed the width's four bytes a pixel, so each row is found
    // from a byte pointer and any padding is left out.
    static std::vector<std::uint32_t> shown(SDL_Window* window) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                     y * surface->pitch);
            pixels.insert(pixels.end(), row, row + surface->w);
        }
        return pixels;
    }
    static int sentArea(const std::vector<SDL_Rect>& sent) {
        int area = 0;
        for (const SDL_Rect& part : sent) area += part.w * part.h;
        return area;
    }
};

TEST_F(VideoOffscreen, APartialUpdateShowsWhatAWholeRedrawWould) {
    struct Size {
        int width, height;
    };
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(11);
    const auto colour = [&random] { return static_cast<std::uint8_t>(random() % 4); };
    // Each a change that a present then shows: scattered pixels, the corners,
    // a block, a line along an edge.
    const std::vector<std::function<void(Display&)>> changes = {
        [&](Display& d) {
            for (int i = 0; i < 5; ++i)
                d.putPixel(static_cast<int>(random() % 40) + 100, static_cast<int>(random() % 30) + 60, colour());
        },
        [&](Display& d) { d.putPixel(0, 0, 3 - d.pixel(0, 0)); },
        [&](Display& d) {
            // Taking the colour from 3 swaps 0 with 3 and 1 with 2, so the new value differs from
            // the old; a random one might repeat it.
            d.putPixel(d.width() - 1, Display::height - 1, 3 - d.pixel(d.width() - 1, Display::height - 1));
        },
        [&](Display& d) {
            for (int y = 20; y < 44; ++y)
                for (int x = 200; x < 224; ++x) d.putPixel(x, y, colour());
        },
        [&](Display& d) {
            for (int x = 0; x < d.width(); ++x) d.putPixel(x, Display::height - 1, colour());
        },
        // Far apart: a pixel near a corner, a short line near the opposite one.
        [&](Display& d) {
            // One box round both changes would cover nearly the whole picture, far over the
            // quarter of the window allowed below, so they have to be sent as separate parts.
            d.putPixel(3, 2, 3 - d.pixel(3, 2));
            for (int x = d.width() - 30; x < d.width() - 4; ++x)
                d.putPixel(x, Display::height - 3, 3 - d.pixel(x, Display::height - 3));
        },
    };
    for (const Size& size :
         {Size{960, 720}, Size{1000, 600}, Size{700, 900}, Size{320, 240}, Size{1283, 963}, Size{641, 481}}) {
        for (const int mode : {1, 2}) {
            Video video({});
            SDL_SetWindowSize(video.window(), size.width, size.height);
            Display display;
            display.setScreenMode(mode);
            for (int y = 0; y < Display::height; ++y) {
                for (int x = 0; x < display.width(); ++x) display.putPixel(x, y, colour());
            }
            const int whole = sentArea(video.present(display));
            ASSERT_EQ(whole, size.width * size.height) << "the first present fills the window";
            for (const auto& change : changes) {
                change(display);
                EXPECT_LT(sentArea(video.present(display)), whole / 4)
                    << size.width << "x" << size.height << " mode " << mode;
            }
            // This picture was built up by the partial updates. Marking the window stale makes the
            // next present redraw it whole from the same display, so a pixel that an update missed
            // shows up as a difference.
            const std::vector<std::uint32_t> partly = shown(video.window());
            video.markStale();
            video.present(display);
            EXPECT_TRUE(partly == shown(video.window())) << size.width << "x" << size.height << " mode " << mode;
        }
    }
}

}  // namespace
}  // namespace quatro
