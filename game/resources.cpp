#include "game/resources.h"

#include <algorithm>
#include <future>
#include <map>
#include <utility>
#include <vector>

#include "audio/AudioDriver.h"
#include "audio/AudioSample.h"
#include "audio/Sound.h"
#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "graphics/Pixmap.h"
#include "platform/EmbeddedFiles.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"

namespace zestrons {

const char* const font_file = "256bytes.ttf";
const char* const logo_file = "logo.png";
const char* const background_file = "burger_bg.png";
const char* const sheet_file = "burger_sf1.png";

namespace {

std::string embedded_url(const std::string& name) {
    return "incbin::" + name;
}

void report_embedded(const std::string& name) {
    std::string reason = EmbeddedFileData(name) ? "cannot decode it" : "not built into the program";
    WarnOnce(embedded_url(name), "cannot read " + embedded_url(name) + ": " + reason);
}

struct SoundFile {
    std::shared_ptr<TSound>* sound;
    const char* path;
    int flags;
};

// The fourteen effect sounds in loading order.
const SoundFile effect_sounds[] = {
    {&thrust_snd, "data\\thrust.wav", 0},         {&burghit_snd, "data\\burghit.wav", 0},
    {&newlvl_snd, "data\\newlvl.wav", 0},         {&smartbomb_snd, "data\\smartbomb.wav", 0},
    {&hyperspc_snd, "data\\hyperspc.wav", 0},     {&death_snd, "data\\death.wav", 0},
    {&shootmine_snd, "data\\shootmine.wav", 0},   {&shootrocket_snd, "data\\shootrocket.wav", 0},
    {&armageddon_snd, "data\\armageddon.wav", 0}, {&hscore_snd, "data\\hscore.wav", 0},
    {&shield_snd, "data\\shield.wav", 0},         {&ufoloop_snd, "data\\ufoloop.wav", 1},
    {&shoot_snd, "data\\shoot.wav", 0},           {&powerup_snd, "data\\powerup.wav", 0},
};
// What play_music loads for the title, the last sound of the start-up.
const char* const title_music_file = "data\\title.wav";

// Files of the start-up read ahead on another thread, each taken once by its first load.
// The thread reads the background and the logo, then waits for `rest` before the sprite
// sheet and the sounds.
struct Prefetched {
    std::map<std::string, std::future<std::shared_ptr<TPixmap>>> pictures;
    std::map<std::string, std::future<std::shared_ptr<TAudioSample>>> samples;
    std::future<void> worker;
    std::promise<void> rest;
    bool rest_released = false;
};

Prefetched& prefetched() {
    static Prefetched p;
    return p;
}

template <class T>
std::shared_ptr<T> take_prefetched(std::map<std::string, std::future<std::shared_ptr<T>>>& map,
                                   const std::string& key) {
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    auto future = std::move(it->second);
    map.erase(it);
    return future.get();
}

// The decoded pixmap of an embedded picture.
std::shared_ptr<TPixmap> embedded_pixmap(const std::string& name) {
    if (prefetched().pictures.count(name)) return take_prefetched(prefetched().pictures, name);
    return LoadPixmap(embedded_url(name));
}

// A picture without alpha, masked with black as a masked image's SetPixmap would mask it:
// done by the read-ahead, the first logo frame does not wait for it.
std::shared_ptr<TPixmap> masked_with_black(std::shared_ptr<TPixmap> pixmap) {
    if (!pixmap || FormatHasAlpha(pixmap->format)) return pixmap;
    return MaskPixmap(pixmap, 0, 0, 0);
}

}  // namespace

void prefetch_startup_files() {
    Prefetched& p = prefetched();
    if (p.worker.valid()) return;
    // Each read is a task whose future the first load takes (an exception included).
    auto picture = [&p](const char* name) {
        std::packaged_task<std::shared_ptr<TPixmap>()> task(
            [name] { return LoadPixmap(embedded_url(name)); });
        p.pictures[name] = task.get_future();
        return task;
    };
    // Sounds are read through paths resolved now, so a later change of the current
    // directory cannot make the thread miss them.
    std::string dir = CurrentDir();
    auto sample = [&p, &dir](const std::string& path) {
        std::string absolute = path;
        std::replace(absolute.begin(), absolute.end(), '\\', '/');
        if (!dir.empty() && absolute[0] != '/') absolute = dir + "/" + absolute;
        std::packaged_task<std::shared_ptr<TAudioSample>()> task(
            [absolute] { return LoadAudioSample(absolute); });
        p.samples[path] = task.get_future();
        return task;
    };
    // The background is drawn as a masked image: it is handed over masked already.
    std::packaged_task<std::shared_ptr<TPixmap>()> background(
        [] { return masked_with_black(LoadPixmap(embedded_url(background_file))); });
    p.pictures[background_file] = background.get_future();
    auto logo = picture(logo_file);
    auto sheet = picture(sheet_file);
    std::vector<std::packaged_task<std::shared_ptr<TAudioSample>()>> sounds;
    for (const SoundFile& f : effect_sounds) sounds.push_back(sample(f.path));
    sounds.push_back(sample(title_music_file));
    // In the order start-up needs them: the first logo frame shows the first two. The rest
    // waits until that frame is up, so that its decoding does not compete with opening the
    // display and drawing the frame for the two cores a small machine has.
    p.rest = std::promise<void>();
    p.rest_released = false;
    p.worker =
        std::async(std::launch::async, [background = std::move(background), logo = std::move(logo),
                                        sheet = std::move(sheet), sounds = std::move(sounds),
                                        rest = p.rest.get_future()]() mutable {
            background();
            logo();
            rest.wait();
            sheet();
            for (auto& sound : sounds) sound();
        });
}

void prefetch_the_rest() {
    Prefetched& p = prefetched();
    if (!p.worker.valid() || p.rest_released) return;
    p.rest_released = true;
    p.rest.set_value();
}

void finish_prefetch() {
    Prefetched& p = prefetched();
    if (!p.worker.valid()) return;
    prefetch_the_rest();
    p.worker.wait();
}

std::shared_ptr<TSound> load_sound(const std::string& path, int flags) {
    prefetch_the_rest();
    auto& samples = prefetched().samples;
    std::shared_ptr<TSound> sound;
    if (samples.count(path)) {
        // The prefetched sample is the sound's alone: its frames are handed over, not copied.
        if (auto sample = take_prefetched(samples, path))
            sound = AudioDriver()->CreateSoundTaking(std::move(sample), flags);
    } else {
        sound = LoadSound(path, flags);
    }
    // Without a data folder at all, start-up has said so in one line: its files are not
    // named one by one.
    bool no_folder = FileType("data") != FILETYPE_DIR;
    if (!sound && !no_folder) {
        std::string shown = path;
        std::replace(shown.begin(), shown.end(), '\\', '/');
        std::string reason = FileType(path) == 0 ? "no such file" : "not a WAV file it can play";
        WarnOnce(path, "cannot read " + shown + ": " + reason);
    }
    return sound;
}

std::shared_ptr<TImage> load_embedded_image(const std::string& name) {
    auto image = LoadImage(embedded_pixmap(name), -1);
    if (!image) report_embedded(name);
    return image;
}

void create_sheet_images() {
    AutoMidHandle(1);
    title_img = CreateImage(580, 188, 1, -1);
    ship_img = CreateImage(28, 68, 4, -1);
    shot_img = CreateImage(8, 18, 1, -1);
    icons_img = CreateImage(28, 28, 12, -1);
    burger_img = CreateImage(140, 114, 1, -1);
    spark_img = CreateImage(37, 33, 1, -1);
    flame_img = CreateImage(203, 123, 1, -1);
    ring_img = CreateImage(256, 242, 1, -1);
    explosion_img = CreateImage(106, 100, 1, -1);
    gameover_img = CreateImage(366, 44, 1, -1);
    ufo_img = CreateImage(96, 96, 1, -1);
    fry_img = CreateImage(34, 54, 1, -1);
    AutoMidHandle(0);
}

void load_background() {
    bg_img = load_embedded_image(background_file);
    // The read-ahead masks the picture with black; with another mask colour or unmasked
    // images in force, the picture is read again as it is.
    int r = 0, g = 0, b = 0;
    GetMaskColor(r, g, b);
    if (bg_img && (!(bg_img->flags & IMG_MASKED) || r != 0 || g != 0 || b != 0))
        bg_img = LoadImage(embedded_url(background_file));
    if (!bg_img) return;
    MidHandleImage(bg_img);
    // Its pixels (4.7 MB) live in the texture; the picture is decoded again only when the
    // display is reopened.
    bg_img->pixmap_source = [] { return LoadPixmap(embedded_url(background_file)); };
}

void load_resources() {
    prefetch_the_rest();
    sheet_pixmap = embedded_pixmap(sheet_file);
    if (!sheet_pixmap) report_embedded(sheet_file);
    Cls();
    if (sheet_pixmap) DrawPixmap(sheet_pixmap, 0, 0);
    for (int i = 0; i < 4; i++) GrabImage(ship_img, 1 + 29 * i, 1, i);
    for (int i = 0; i < 12; i++) GrabImage(icons_img, 159 + 29 * i, 1, i);
    GrabImage(title_img, 1, 376, 0);
    GrabImage(shot_img, 119, 1, 0);
    GrabImage(burger_img, 1, 72, 0);
    GrabImage(spark_img, 119, 22, 0);
    GrabImage(flame_img, 283, 64, 0);
    GrabImage(ring_img, 488, 126, 0);
    GrabImage(explosion_img, 1, 272, 0);
    GrabImage(gameover_img, 1, 190, 0);
    GrabImage(ufo_img, 146, 72, 0);
    GrabImage(fry_img, 246, 72, 0);
    // Every sprite has its own copy now; the sheet (1.7 MB) is not needed again.
    sheet_pixmap = nullptr;

    game_font = LoadImageFont(embedded_url(font_file), 32, FONT_SMOOTH);
    if (!game_font) report_embedded(font_file);
    SetImageFont(game_font);

    if (!bg_img) load_background();

    for (const auto& s : effect_sounds) *s.sound = load_sound(s.path, s.flags);
}

}  // namespace zestrons
