#pragma once
// A service with an explicit start, called by the start-up of the outside services.

class IService {
public:
    virtual ~IService() = default;
    virtual void Initialize() = 0;
};
