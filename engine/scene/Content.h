#pragma once
// The game's content folder: build settings (scene order and app settings), assets, scene files and
// prefabs. Files are read once and kept.
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/LoadContext.h"

namespace pw {

struct AppSettings {
    std::string identifier = "com.parkway.game";
    std::string version = "1.0";
    std::string storeAppLink;        // the rate link: ends with "id=", the identifier is appended
    std::string storeDeveloperLink;  // the more-games link
    bool advertTestMode = true;
    nlohmann::json raw = nlohmann::json::object();  // every setting, for modules with their own
};

class Content {
public:
    // Reads build.json and assets.json; problems are reported, a missing folder leaves an empty build.
    void open(const std::filesystem::path& dir, std::vector<LoadProblem>& problems);
    // What open() does with each file once parsed; `file` names it in problems.
    void readBuild(const nlohmann::json& build, const std::string& file, std::vector<LoadProblem>& problems);
    void readAssets(const nlohmann::json& assets, const std::string& file, std::vector<LoadProblem>& problems);
    const std::filesystem::path& dir() const { return dir_; }

    const std::vector<std::string>& scenes() const { return scenes_; }
    int sceneIndex(const std::string& name) const;
    const AppSettings& app() const { return app_; }

    // Parsed scene or prefab file; null (with a problem reported) when missing or malformed.
    const nlohmann::json* scene(const std::string& name, std::vector<LoadProblem>& problems);
    const nlohmann::json* prefab(const std::string& name, std::vector<LoadProblem>& problems);
    // Reads and keeps the scene file and the prefab files it names (and those name) that are not read yet,
    // ahead of the load that will ask for them. A file with any problem is left unread, so the load reads
    // it again and reports what is wrong as it always does: what a load finds and reports is the same
    // whether or not its files were read ahead.
    void readAhead(const std::string& scene);

    const AudioClip* clip(const std::string& name) const;
    const Picture* picture(const std::string& name) const;
    const MeshAsset* mesh(const std::string& name) const;

    // For tests and tools that build content in memory.
    void addScene(const std::string& name, nlohmann::json scene);
    // A prefab held in memory, found before the prefabs folder; forget() drops every one of them and every
    // scene and prefab read so far.
    void addPrefab(const std::string& name, nlohmann::json prefab);
    void forget();
    void addClip(const std::string& name, double length);
    void addPicture(const std::string& name, int width, int height);
    // A mesh from the same shape object assets.json gives ({"kind": "grid", "cells": 8, "size": 10}).
    void addMesh(const std::string& name, const nlohmann::json& shape);

private:
    const nlohmann::json* readCached(std::map<std::string, std::unique_ptr<nlohmann::json>>& cache,
                                     const std::filesystem::path& file, const std::string& key,
                                     std::vector<LoadProblem>& problems);
    std::filesystem::path dir_;
    std::vector<std::string> scenes_;
    AppSettings app_;
    std::map<std::string, std::unique_ptr<nlohmann::json>> sceneCache_, prefabCache_;
    std::map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::map<std::string, std::unique_ptr<Picture>> pictures_;
    std::map<std::string, std::unique_ptr<MeshAsset>> meshes_;
};

}  // namespace pw
