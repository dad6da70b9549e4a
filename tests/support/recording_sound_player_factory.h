/*
 * Every player from create() shares ownership of one list, so sounds from different players land
 * there in call order and stay readable after a player is destroyed.
 */
#pragma once

#include <QStringList>
#include <memory>

#include "platform/sound_player_factory.h"

// Hands out players that record into one shared list, and counts the players made.
class RecordingSoundPlayerFactory final : public SoundPlayerFactory {
  public:
    std::unique_ptr<SoundPlayer> create() override {
        ++created;
        // Copies the shared pointer, so a player can outlive the factory.
        return std::make_unique<Player>(played);
    }

    std::shared_ptr<QStringList> played = std::make_shared<QStringList>();
    int created = 0;

  private:
    class Player final : public SoundPlayer {
      public:
        explicit Player(std::shared_ptr<QStringList> played) : played_(std::move(played)) {}
        void play(const QString& sound) override { played_->append(sound); }

      private:
        std::shared_ptr<QStringList> played_;
    };
};
