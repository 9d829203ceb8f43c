/*
 * Keeps the process-wide chain of sample loaders and tries each one on a stream until one gives a
 * sample. The chain is built on first use; loaders added later go in front. Each attempt starts
 * from the position the stream had on entry, so the stream must report a position.
 */
#include "audio/AudioSampleLoader.h"

#include "audio/OggLoader.h"
#include "audio/WavLoader.h"
#include "platform/Stream.h"

namespace zestrons {

namespace {

std::shared_ptr<TAudioSampleLoader>& Head() {
    // Ogg is linked in before WAV, so every file is tried as WAV first and as Ogg second.
    static std::shared_ptr<TAudioSampleLoader> head = [] {
        std::shared_ptr<TAudioSampleLoader> ogg = std::make_shared<TAudioSampleLoaderOGG>();
        std::shared_ptr<TAudioSampleLoader> wav = std::make_shared<TAudioSampleLoaderWAV>();
        wav->_succ = ogg;
        return wav;
    }();
    return head;
}

}  // namespace

void AddAudioSampleLoader(const std::shared_ptr<TAudioSampleLoader>& loader) {
    if (!loader) return;
    auto& head = Head();
    loader->_succ = head;
    head = loader;
}

std::shared_ptr<TAudioSampleLoader> AudioSampleLoaders() {
    return Head();
}

std::shared_ptr<TAudioSample> LoadAudioSample(const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    const int start = stream->Pos();
    if (start == -1) throw RuntimeError("Stream is not seekable");
    for (auto loader = Head(); loader; loader = loader->_succ) {
        // Rewinds to the entry position, since the previous loader may have read past it.
        stream->Seek(start);
        std::shared_ptr<TAudioSample> sample;
        try {
            sample = loader->LoadAudioSample(stream);
        } catch (const TStreamException&) {
            sample = nullptr;  // a read error only means this loader failed
        }
        if (sample) return sample;
    }
    return nullptr;
}

std::shared_ptr<TAudioSample> LoadAudioSample(const std::string& url) {
    std::shared_ptr<TStream> stream = ReadStream(url);
    if (!stream) return nullptr;
    auto sample = LoadAudioSample(stream);
    // The stream was opened here, so it is closed here; the stream overload leaves closing to its
    // caller.
    stream->Close();
    return sample;
}

}  // namespace zestrons
