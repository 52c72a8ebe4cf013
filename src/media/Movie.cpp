/*
 * OpenMovie resolves a file in the data directory's Movie folder, opens a MovieStream on it and
 * builds a four-corner quad sized to the back buffer. Any failure shows a message and leaves the
 * player without a stream, so it reports itself over at once. Each frame DrawMovie advances the
 * stream and then, under the device mutex, sets the 2D drawing state and draws the stream's
 * texture on the quad. The destructor drops the stream before resetting the ambient render state.
 */
#include "media/Movie.h"

#include <array>

#include "platform/sys/Files.h"
#include "platform/sys/Message.h"
#include "render/Camera.h"

std::unique_ptr<MoviePlayer> g_pMovie;

namespace {

// Two triangles, corners 0-1-2 and 0-2-3, in the corner order CreateQuad writes.
constexpr std::array<uint16_t, 6> kQuadIndices = {0, 1, 2, 0, 2, 3};

// None, and any value outside the switch, falls through to the generic message at the end.
std::string MessageFor(const video::OpenFailure& failure, const std::string& file) {
    switch (failure.error) {
    case video::OpenError::None:
        break;
    case video::OpenError::NotFound:
        return "Could not find the movie file!  " + file;
    case video::OpenError::Unreadable:
        return "Could not open the movie file!  (" + failure.detail + ")  " + file;
    case video::OpenError::NoVideo:
        return "Could not find a video stream!  " + file;
    case video::OpenError::NoDecoder:
    case video::OpenError::Undecodable:
        return "Could not decode the movie!  (" + failure.detail + ")  " + file;
    case video::OpenError::NoTexture:
        return "Could not create the D3DX texture!  (" + failure.detail + ")";
    }
    return "Could not play the movie!  " + file;
}

}  // namespace

// The player is made before any check, so every path returns a non-null player. The name shown on
// failure is the data name when the path is unresolved, and the resolved path otherwise.
std::unique_ptr<MoviePlayer> OpenMovie(const MovieTarget& target, std::string_view name) {
    const std::string dataName = "Movie\\" + std::string(name);
    const std::optional<std::filesystem::path> path = platform::ResolvePath(target.dataDirectory, dataName);
    // Plain new, because the constructor is private and only OpenMovie is a friend, so make_unique
    // could not reach it.
    std::unique_ptr<MoviePlayer> player(new MoviePlayer(target.device, path ? path->string() : dataName));
    if (!path) {
        platform::ShowMessage(MessageFor({video::OpenError::NotFound, {}}, dataName));
        return player;
    }
    video::OpenFailure failure;
    player->stream_ = video::MovieStream::Open(*path, target.device, target.presentMutex,
                                               {.textureCaps = target.textureCaps, .playSound = true}, failure);
    // The stream must exist before CreateQuad, which reads its texture layout.
    if (!player->stream_) {
        platform::ShowMessage(MessageFor(failure, player->fileName_));
    } else if (!player->CreateQuad()) {
        // CreateQuad has already shown its message; dropping the stream makes DrawMovie return
        // false and IsMovieRunning report the movie over.
        player->stream_.reset();
    }
    return player;
}

MoviePlayer::~MoviePlayer() {
    // Released here, ahead of the buffers, which go only after this body as members.
    stream_.reset();
    // Undoes the white ambient that SetDrawingState sets.
    device_.SetRenderState(gfx::RenderState::Ambient, 0u);
}

// Runs under the device mutex. Corners lie half the back buffer each way from the centre: a
// 1024x768 buffer gives x from -512 to 512 and y from -384 to 384. The bottom corners take maxV
// and the top ones take 0, so the picture's first row lands at the top (y up). maxU/maxV limit
// sampling to the layout's extent.
bool MoviePlayer::CreateQuad() {
    std::lock_guard lock(device_.Mutex());
    vertices_ = device_.CreateVertexBuffer(4 * sizeof(MovieVertex));
    indices_ = device_.CreateIndexBuffer(sizeof kQuadIndices, gfx::IndexFormat::Index16);
    if (!vertices_ || !indices_) {
        platform::ShowMessage("Could not create a vertex buffer!");
        return false;
    }
    auto* quad = reinterpret_cast<MovieVertex*>(vertices_->Lock());
    if (quad == nullptr) {
        platform::ShowMessage("Could not lock the vertex buffer!");
        return false;
    }
    const float halfWidth = static_cast<float>(device_.BackBufferWidth()) / 2;
    const float halfHeight = static_cast<float>(device_.BackBufferHeight()) / 2;
    const video::TextureLayout& layout = stream_->Layout();
    const gfx::Color white = gfx::ColorXrgb(255, 255, 255);
    quad[0] = {-halfWidth, -halfHeight, 1, 0, 0, -1, white, 0, layout.maxV};
    quad[1] = {halfWidth, -halfHeight, 1, 0, 0, -1, white, layout.maxU, layout.maxV};
    quad[2] = {halfWidth, halfHeight, 1, 0, 0, -1, white, layout.maxU, 0};
    quad[3] = {-halfWidth, halfHeight, 1, 0, 0, -1, white, 0, 0};
    vertices_->Unlock();
    // The result of the index write becomes CreateQuad's result.
    return indices_->Write(0, {reinterpret_cast<const uint8_t*>(kQuadIndices.data()), sizeof kQuadIndices});
}

// Clamp keeps linear filtering from pulling texels across the edges. With lighting off, the white
// diffuse modulated by the texture gives the texture's colour. Culling is off, so the quad shows
// whatever its winding.
void MoviePlayer::SetDrawingState() {
    using namespace gfx;
    render::g_Camera2D.Apply(device_);
    device_.SetSamplerState(0, SamplerState::AddressU, TextureAddress::Clamp);
    device_.SetSamplerState(0, SamplerState::AddressV, TextureAddress::Clamp);
    device_.SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Linear);
    device_.SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Linear);
    device_.SetRenderState(RenderState::Ambient, ColorXrgb(255, 255, 255));
    device_.SetRenderState(RenderState::CullMode, Cull::None);
    device_.SetRenderState(RenderState::Lighting, 0u);
    device_.SetRenderState(RenderState::ZEnable, ZBufferType::True);
    device_.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device_.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device_.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device_.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Disable);
}

// Update runs before the device lock is taken. The stream is a precondition for the drawing calls;
// a player without one draws nothing.
bool MoviePlayer::DrawMovie() {
    if (!stream_) return false;
    stream_->Update();
    std::lock_guard lock(device_.Mutex());
    SetDrawingState();
    device_.SetTexture(0, &stream_->Texture());
    device_.SetStreamSource(0, vertices_.get(), 0, sizeof(MovieVertex));
    device_.SetIndices(indices_.get());
    device_.SetFVF(kMovieVertexFvf);
    // Four vertices, two triangles.
    device_.DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2);
    // Checked after drawing, so the frame drawn when the movie ends is still shown.
    return IsMovieRunning();
}

// A missing stream counts as over.
bool MoviePlayer::IsMovieRunning() const { return stream_ && !stream_->Ended(); }
