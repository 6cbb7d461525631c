#pragma once

namespace quatro {

// The response of a small speaker in a metal case, for those who listen on
// headphones to what the PC's speaker played: its cone passes little below
// its resonance and its top rolls off. Two second-order sections, a
// high-pass and a low-pass (the reasons for their values are in the
// fidelity notes). Off, it passes the signal untouched.
class SpeakerFilter {
public:
    static constexpr double highPassHertz = 400;
    static constexpr double highPassQ = 0.707;
    static constexpr double lowPassHertz = 5000;
    static constexpr double lowPassQ = 0.707;

    SpeakerFilter(int sampleRate, bool on);
    double apply(double sample) { return on_ ? lowPass_.apply(highPass_.apply(sample)) : sample; }
    // Forgets the past: the next sample starts from rest.
    void reset();

private:
    // A biquad in transposed direct form II, designed by the bilinear transform.
    struct Section {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double apply(double x);
    };
    static Section lowPass(int sampleRate, double hertz, double q);
    static Section highPass(int sampleRate, double hertz, double q);

    bool on_;
    Section highPass_;
    Section lowPass_;
};

}  // namespace quatro
