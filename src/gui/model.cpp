// Model notification.
#include "gui/model.h"

Model::~Model() = default;

void Model::Notify() const
{
    // An empty ModelChange: listeners learn only that the model changed, not what.
    m_changes.Deliver(ModelChange{});
}
