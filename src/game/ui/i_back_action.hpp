#pragma once
// Something the back key can close: a screen or a panel that is open.

class IBackAction {
public:
    virtual ~IBackAction() = default;
    virtual void OnBackAction() = 0;
};
