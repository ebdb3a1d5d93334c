// Keeps the audio library non-empty until its modules land.
namespace { [[maybe_unused]] int audio_anchor = 0; }
