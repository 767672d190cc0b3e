#pragma once
// The messages sent over the message bus. Each is a plain record built by the
// sender for each send; delivery is by exact type.

namespace GameMessages {

enum class AppOpenAdState { NONE = 0, OPENING = 1, CLOSED = 2, TIME_OUT = 3 };

enum class CloudServicesAction { None = 0, Initialized = 1, UpdateRemoteConfig = 2 };

// Sent by the app-open ad provider when an app-open ad is dismissed.
struct AppOpenAdMessage {
    GameMessages::AppOpenAdState AppOpenAdState = GameMessages::AppOpenAdState::NONE;
};

// Sent by the cloud back end when the remote-configuration fetch succeeds.
struct CloudServicesMessage {
    CloudServicesAction CloudServicesMessageAction = CloudServicesAction::None;
};

// Sent by the no-internet notice: false when it is shown, true when it is hidden.
struct InternetMessage {
    bool isConnected = false;
};

}  // namespace GameMessages
