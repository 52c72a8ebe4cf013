#pragma once
// Full-screen movies: the logo movie of the intro and the movies scripts play. A movie plays
// inside the normal frame loop: platform/video decodes it into a texture, and DrawMovie draws
// that texture each frame on a quad covering the screen, seen through the 2D camera
// (orthographic 1024x768, origin at the screen centre, y up).
//
// A movie that cannot be played (missing file, not a movie, nothing decodable, no texture)
// shows its message and is over at once, so the intro or the script that waits for it goes
// on instead of waiting forever.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/gfx/Device.h"
#include "platform/video/MovieStream.h"

// What movies play on: the device, the lock held around presenting a frame (g_PresentMutex),
// the data directory (g_DataDir) whose "Movie" folder holds the files, and what the device
// can do for a movie's texture. The device and the lock must outlive every player.
struct MovieTarget {
    gfx::Device& device;
    std::mutex& presentMutex;
    std::filesystem::path dataDirectory;
    video::TextureCaps textureCaps{};
};

// One vertex of the movie's quad.
struct MovieVertex {
    float x, y, z;
    float nx, ny, nz;
    gfx::Color colour;
    float u, v;
};
inline constexpr uint32_t kMovieVertexFvf = gfx::Fvf::Xyz | gfx::Fvf::Normal | gfx::Fvf::Diffuse | gfx::Fvf::Tex1;

class MoviePlayer {
public:
    // CloseMovie: stops the movie (waiting for a picture being copied), releases its texture
    // and quad and puts the ambient render state back.
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Draws the picture of the moment over the whole screen; false once the movie is over.
    bool DrawMovie();
    bool IsMovieRunning() const;

    const std::string& FileName() const { return fileName_; }
    // The playing movie; null when it could not be played.
    video::MovieStream* Stream() { return stream_.get(); }

private:
    friend std::unique_ptr<MoviePlayer> OpenMovie(const MovieTarget& target, std::string_view name);
    MoviePlayer(gfx::Device& device, std::string fileName) : device_(device), fileName_(std::move(fileName)) {}

    bool CreateQuad();
    void SetDrawingState();

    gfx::Device& device_;
    std::string fileName_;
    std::unique_ptr<video::MovieStream> stream_;
    std::unique_ptr<gfx::VertexBuffer> vertices_;
    std::unique_ptr<gfx::IndexBuffer> indices_;
};

// Opens "Movie\<name>" in the data directory (letter case ignored) and starts it; its clock
// starts at the first DrawMovie. Never null: a movie that cannot be played comes back over.
std::unique_ptr<MoviePlayer> OpenMovie(const MovieTarget& target, std::string_view name);

// The full-screen movie playing now (the intro's logo movie or a script's); while it is set the
// frame shows the movie.
extern std::unique_ptr<MoviePlayer> g_pMovie;
