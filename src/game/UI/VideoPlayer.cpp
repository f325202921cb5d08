#include "UI/VideoPlayer.h"

#include <filesystem>
#include <system_error>

#include "Constants.h"
#include "Core/Utils.h"
#include "Core/EngineVars.h"
#include "Core/Locale.h"
#include "Core/SoundManager.h"
#include "Core/SubTitleSet.h"
#include "Core/SubtitleItem.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/Timer.h"
#include "platform/app/DeviceInfo.h"
#include "platform/assets/AssetStore.h"
#include "platform/util/MainThread.h"
#include "platform/input/TouchEvent.h"
#include "platform/video/VideoPicture.h"
#include "platform/video/VideoStream.h"
#include "qx/QXGeom.h"
#include "utils/BakedHalo.h"
#include "utils/LibraryParser.h"

VideoPlayer::~VideoPlayer() {
    if (timer_) timer_->stop();
    if (stream_) {
        stream_->onStatus = nullptr;
        stream_->close();
    }
}

void VideoPlayer::playVideo(const std::string& fileName, std::shared_ptr<SubTitleSet> titles,
                            const std::string& frameSymbol) {
    setName("VideoPlayer");
    if (playing_ || ended_) return;  // one cutscene per player
    playing_ = true;
    // On iOS a missing file ends the cutscene before anything shows; the end comes on the
    // next frame, once the caller has put the player up, and takes it down as ever.
    if (checksFileFirst() && !videoFileExists(fileName)) {
        Tracer::show("VideoPlayer: no video file", fileName);
        std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
        platform::MainThread::post([weak] {
            if (auto me = std::static_pointer_cast<VideoPlayer>(weak.lock())) me->end();
        });
        return;
    }
    currentTitle_.reset();
    // The stream starts first: its worker opens the file and decodes the first picture while
    // the frame is built.
    stream_ = std::make_shared<platform::VideoStream>();
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    // The stream reports its stop between frames, never from inside play().
    stream_->onStatus = [weak](platform::VideoStream::Status status) {
        if (status != platform::VideoStream::Status::Stopped) return;
        if (auto me = std::static_pointer_cast<VideoPlayer>(weak.lock())) me->end();
    };
    stream_->setVolume(EngineVars::musicVolume());
    stream_->play(Constants::EXTERNAL_STORAGE_URL + "video/" + fileName, platform::VideoStream::Opening::OnWorker);
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler, frameSymbol);
    } catch (const std::exception& e) {
        Tracer::show("VideoPlayer: no frame", frameSymbol, ":", e.what());
    }
    btnSkip_ = getChildByName("i_btn_skip");
    // The skip button stays as it is for the whole video: its text's halo is drawn once
    // instead of through a live filter in every frame.
    BakedHalo::replaceFiltersIn(btnSkip_);
    tfTitles_ = LibraryParser::getTextField(this, "i_txt_subtitle");
    container_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_mc_flv_container"));
    if (!container_) {
        container_ = std::make_shared<platform::DisplayObjectContainer>();
        addChildAt(container_, 0);
    }
    if (tfTitles_) tfTitles_->setText("");
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
    titles_ = std::move(titles);

    picture_ = std::make_shared<platform::VideoPicture>(stream_, float(Constants::STAGE_WIDTH),
                                                        float(Constants::STAGE_HEIGHT));
    container_->addChild(picture_);

    if (EngineVars::interfaceJuggler) {
        timer_ = std::make_shared<platform::Timer>(EngineVars::interfaceJuggler, TICK_MS, 0);
        timer_->addEventListener(platform::Timer::TIMER, [this](platform::Event&) { tick(timer_->currentCount()); });
        timer_->start();
    }
}

void VideoPlayer::tick(int n) {
    if (!titles_) return;
    std::shared_ptr<SubtitleItem> line;
    for (const auto& item : titles_->params)
        if (item && item->startFrame < n && item->endFrame > n) {
            line = item;
            break;
        }
    if (!line) {
        if (tfTitles_) tfTitles_->setText("");
        return;
    }
    if (line == currentTitle_) return;
    if (tfTitles_) tfTitles_->setText(Locale::instance().getTranslation(line->text));
    if (!line->vo.empty() && !Utils::isPlainAssetName(line->vo))
        Tracer::show("VideoPlayer: voice line refused, not a plain file name:", line->vo);
    else if (!line->vo.empty())
        SoundManager::instance().playSoundWithFileName("vo", line->vo, "voice", EngineVars::voVolume, 1);
    currentTitle_ = line;
}

bool VideoPlayer::checksFileFirst() {
    if (iosForTests) return *iosForTests;
    return platform::DeviceInfo::platformName().find("iOS") != std::string::npos;
}

bool VideoPlayer::videoFileExists(const std::string& fileName) {
    if (!Utils::isPlainAssetName(fileName)) return false;
    std::error_code ec;
    const auto path = platform::AssetStore::pathOfUrl(Constants::EXTERNAL_STORAGE_URL + "video/" + fileName);
    return std::filesystem::is_regular_file(path, ec) && !ec;
}

std::string VideoPlayer::subtitleText() const { return tfTitles_ ? tfTitles_->text() : std::string(); }

void VideoPlayer::pause() {
    if (stream_ && !ended_) stream_->pause();
}

void VideoPlayer::resume() {
    if (stream_ && !ended_) stream_->resume();
}

void VideoPlayer::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || !btnSkip_) return;
    const platform::Touch* touch = te->getTouch(btnSkip_.get(), platform::TouchPhase::ENDED);
    if (!touch || !stream_ || ended_) return;
    // Past any end: the stream reports its stop as after playing out.
    stream_->seek(1000000);
    SoundManager::instance().stopSound("vo");
}

void VideoPlayer::end() {
    if (ended_) return;
    ended_ = true;
    auto keep = shared_from_this();
    // Called from the stream's own report: its callback stays in place, `ended_` guards it.
    if (stream_) stream_->close();
    if (picture_) picture_->removeFromParent(true);
    picture_.reset();
    platform::Event e(ON_VIDEO_END);
    dispatchEvent(e);
    if (timer_) timer_->stop();
    removeFromParent(true);
}
