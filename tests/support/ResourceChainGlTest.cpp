/*
 * Adds the CPU and GPU resource managers to the base fixture's context, connected before a test
 * can add its first resource.
 */
#include "support/ResourceChainGlTest.h"

namespace halvorn
{

void ResourceChainGlTest::SetUp()
{
    GlTest::SetUp();
    // Creating the managers without a context would fail, so a skipped or failed base SetUp ends
    // here; TearDown copes with the null pointers.
    if (IsSkipped() || HasFatalFailure())
    {
        return;
    }
    m_gpu = std::make_unique<CGraphicsResourceManager>();
    m_resources = std::make_unique<CResourceManager>();
    m_resources->addResourceListener(m_gpu.get());
}

void ResourceChainGlTest::TearDown()
{
    m_resources.reset();
    m_gpu.reset();
    GlTest::TearDown();
}

} // namespace halvorn
