// Acts in every modal window opened while it lives, instead of a user.
#pragma once

#include "forms/modal.h"

namespace kvx::test {

class ModalScript {
public:
    explicit ModalScript(ModalHandler handler) : m_previous(setModalHandler(std::move(handler))) {}
    ~ModalScript() { setModalHandler(std::move(m_previous)); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

private:
    ModalHandler m_previous;
};

} // namespace kvx::test
