#pragma once
// Cross-promotion: tiles whose pictures and links are downloaded at run time from addresses in the scene.
//
// cpManager is the one process-wide download and cache object: the first to wake registers as `instance`
// and survives scene loads, a later one destroys its own object. Before its first frame it fetches every
// record's picture one after another and, beside that, every record's link one after another; with
// `isAdBackendCall` it also fetches the two status texts, which nothing reads. Each address is fetched
// once per process; no failed download is tried again.
//
// LoadCp is a tile: hidden until its record's picture is there (from the cache at once, or fetched by the
// tile itself and put into the cache), then shown with its button made interactable and its first child
// shown. A tap logs "link is " and the record's link as it stands at that moment, and opens it through
// the engine's link service when there is one.
//
// A failed request (a network error, an error status, an answer past its bounds) leaves the field it would
// have filled as it was. A downloaded link is trimmed of surrounding white space; downloaded text written
// to the log is cut at 200 characters.
//
// Store keys: none.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Image.h"

namespace pw {

template <class T>
class Describe;

// One promotion; its index in cpManager._links is its promotion number.
struct Links {
    std::string name;                    // for the designer
    std::string TextUrl;                 // address of a text whose whole body is the link
    std::string ImageUrl;                // address of the picture
    std::string Link;                    // downloaded; empty until then
    const Picture* CpTexture = nullptr;  // downloaded; owned by the engine

    static void describe(Record<Links>& r) {
        r.field("name", &Links::name)
            .field("TextUrl", &Links::TextUrl)
            .field("ImageUrl", &Links::ImageUrl)
            .field("Link", &Links::Link)
            .field("CpTexture", &Links::CpTexture)
            .runtime();
    }
};

class cpManager final : public Component {
public:
    inline static Ref<cpManager> instance;

    std::vector<Links> _links;
    bool isAdBackendCall = false;
    std::string AdsStatusLink;
    std::string getAdsStatus;  // kept, unused
    std::string bannerAdLink;
    std::string getBannerStatus;  // kept, unused
    float AdsVersionID = 0;       // getAdsStatus as a number; kept, unused
    float versionID = 0;          // the app's version as a number; kept, unused

    static void describe(Describe<cpManager>& d);
    void onCreate() override;
    void onStart() override;

    // The record for a promotion number; throws the engine's error outside _links.
    Links& record(int id);

private:
    Routine pictureSequence();
    Routine linkSequence();
    Routine adsStatusFetch();
    Routine bannerStatusFetch();
};

class LoadCp final : public Component {
public:
    int CpID = 0;
    Ref<RawImage> YourRawImage;  // the tile's picture; its object carries the button, its first child shows with it

    static void describe(Describe<LoadCp>& d);
    void onStart() override;
    void OpenLink();

private:
    void showPicture(const Picture* picture);
    Routine pictureDownload(std::string url);
    Routine linkDownload(std::string url);
    std::string link;  // the record's link when it was known at start; not used further
};

}  // namespace pw
