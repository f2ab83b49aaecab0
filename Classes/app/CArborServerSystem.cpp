/*
 * Talks to the support server and reads two files from the config host. login starts a chain: its
 * reply brings the support id and leads to the event check, whose gift eggs are stored as pending
 * and reported, and only a successful report grants them. These requests share one server manager,
 * so each step first asks whether it is busy and gives up if so. The config files go through the
 * HTTP client instead, and their callbacks check that this object still exists.
 */
#include "app/CArborServerSystem.h"

#include "app/CServiceSettings.h"
#include "app/CSupportServerManager.h"
#include "core/Log.h"
#include "core/UserDefault.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/JsonText.h"
#include "library/StringUtility.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "platform/MessageBox.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

constexpr std::uint32_t kMaxUint32 = std::numeric_limits<std::uint32_t>::max();

// A JSON number as an unsigned 32-bit count: fraction dropped, below 0 (or not a number) 0, above
// the range the largest count.
std::uint32_t clampedCount(const nlohmann::json& number)
{
    // The JSON library keeps non-negative whole numbers it has parsed as unsigned. They are read
    // as such first, since a value above the signed 64-bit range would not survive the signed
    // branch below.
    if (number.is_number_unsigned())
    {
        const auto value = number.get<std::uint64_t>();
        return value > kMaxUint32 ? kMaxUint32 : static_cast<std::uint32_t>(value);
    }
    if (number.is_number_integer())
    {
        const auto value = number.get<std::int64_t>();
        if (value <= 0)
            return 0;
        // The value is above 0 here, so the cast to unsigned keeps it unchanged.
        return static_cast<std::uint64_t>(value) > kMaxUint32 ? kMaxUint32 : static_cast<std::uint32_t>(value);
    }
    const double value = number.get<double>();
    // Written as a negation so that NaN, for which each comparison is false, also ends here.
    if (!(value > 0.0))
        return 0;
    // Checked before the cast, because converting a double outside the target's range is
    // undefined. A value such as 2.9 passes both checks and becomes 2.
    if (value >= 4294967295.0)
        return kMaxUint32;
    return static_cast<std::uint32_t>(value);
}

std::uint32_t unsignedOf(const nlohmann::json& value)
{
    // Goes through text so that the files may give a count as a number or as a string: the number
    // 3 arrives as "3.000000", the string "3" as it is.
    return string2value<unsigned int>(CArborServerSystem::valueText(value));
}

} // namespace

CArborServerSystem::CArborServerSystem() : mpServerManager(new CSupportServerManager()) {}

CArborServerSystem::~CArborServerSystem()
{
    // A reply still on its way must not reach this object.
    mpServerManager->forgetTarget();
    // Gives up the reference from the constructor's new. The manager may be gone afterwards, so
    // nothing may use the pointer after this.
    mpServerManager->release();
}

void CArborServerSystem::login()
{
    // Counts the calls, including those that send nothing because the manager is busy.
    ++loginCount_;
    if (mpServerManager->isBusy())
        return;
    const std::uint32_t rank = CSavedataUtility::getSavedataUser()->getRank();
    const int purchases = e2d::UserDefault::getInstance()->getIntegerForKey("iap_value", 0);
    char info[128];
    // In UTF-8 this takes at most 44 bytes, with ten digits for the rank and eleven characters for
    // the purchases, so the buffer never cuts it.
    std::snprintf(info, sizeof(info), "等级: %u 鸡蛋购入: %d", rank, purchases);
    mpServerManager->login(this, CSupportServerManager::asHandler(&CArborServerSystem::onLoginCompleted), info);
}

void CArborServerSystem::reportLoadError(const char* value)
{
    // A null pointer cannot go into a std::string, so it is reported as an empty text.
    const std::string text = value != nullptr ? value : "";
    e2d::log("CArborServerSystem: load_error %s", text.c_str());
    // Kept before the busy check, so the list also holds reports that were not sent.
    loadErrorReports_.push_back(text);
    if (mpServerManager->isBusy())
        return;
    mpServerManager->reportError("load_error", text, this,
                                 CSupportServerManager::asHandler(&CArborServerSystem::onReportErrorCompleted));
}

std::optional<std::string> CArborServerSystem::readSupportId(const nlohmann::json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    const auto found = reply.find("support_id");
    // A support id of another type, such as a number, is refused rather than converted; an empty
    // string is passed on as it is.
    if (found == reply.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

void CArborServerSystem::onLoginCompleted(bool success, const nlohmann::json& reply)
{
    if (!success)
        return;
    const std::optional<std::string> supportId = readSupportId(reply);
    // Without an id the chain stops here: no event check is made, and the stored id stays.
    if (!supportId)
        return;
    // Stored before the event check is sent, so the id is already in the saved data while that
    // request is made.
    CSavedataUtility::getSavedataUser()->setSupportId(*supportId);
    if (!mpServerManager->isBusy())
        mpServerManager->checkEvent(this, CSupportServerManager::asHandler(&CArborServerSystem::onCheckEventCompleted));
}

// Adds up the add_egg events of a reply, which may be one event or an array of them. Entries that
// are no object, lack a field or have a value that is no number are skipped. Two add_egg events
// with 3 and 2.7 and one other event with 9 give 3 + 2 = 5. A reply of another type gives 0.
std::uint32_t CArborServerSystem::sumGiftEggs(const nlohmann::json& reply)
{
    // Pointers into the reply, not copies; they hold only as long as the reply does.
    std::vector<const nlohmann::json*> events;
    if (reply.is_array())
    {
        for (const nlohmann::json& element : reply)
            events.push_back(&element);
    }
    else if (reply.is_object())
    {
        events.push_back(&reply);
    }
    std::uint64_t sum = 0;
    for (const nlohmann::json* event : events)
    {
        if (!event->is_object())
            continue;
        const auto name = event->find("event");
        const auto value = event->find("value");
        if (name == event->end() || value == event->end())
            continue;
        if (!name->is_string() || name->get_ref<const std::string&>() != "add_egg" || !value->is_number())
            continue;
        // Saturates instead of wrapping round, so a huge gift never turns into a small one.
        sum = std::min<std::uint64_t>(sum + clampedCount(*value), kMaxUint32);
    }
    return static_cast<std::uint32_t>(sum);
}

void CArborServerSystem::onCheckEventCompleted(bool success, const nlohmann::json& reply)
{
    if (!success)
        return;
    const std::uint32_t eggs = sumGiftEggs(reply);
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    if (eggs == 0)
    {
        // Eggs whose report reply was lost are still pending: report them now, so they are granted.
        if (user->getSupportEgg() == 0)
            return;
    }
    else
    {
        // Replaces the pending count instead of adding to it: if a report was lost and the server
        // lists the same 5 eggs again, 5 stay pending, not 10.
        user->setSupportEgg(eggs);
    }
    // When the manager is busy the eggs stay pending, and a later event check takes them up again.
    if (!mpServerManager->isBusy())
        mpServerManager->reportEvent(this,
                                     CSupportServerManager::asHandler(&CArborServerSystem::onReportEventCompleted));
}

void CArborServerSystem::onReportEventCompleted(bool success, const nlohmann::json&)
{
    // The pending count is left alone, so the report can be tried again after the next login.
    if (!success)
        return;
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    // Read before the count is set to 0, since both the grant and the message need it.
    const std::uint32_t eggs = user->getSupportEgg();
    user->setSupportEgg(0);
    user->addEgg(eggs);
    // A granted gift also turns the ads off. This and the eggs go into the forced save below,
    // which comes before the player is told.
    CSavedataUtility::getSavedataConfig()->setAd(false);
    (void)CSavedataUtility::getInstance()->save(true);
    char message[256];
    std::snprintf(message, sizeof(message), "Arbor赠送了%u个金蛋。在切换画面之后将会有反应。", eggs);
    e2d::showMessageBox(message, "Arbor Support");
}

// Nothing depends on the answer to an error report, so success and failure are treated alike.
void CArborServerSystem::onReportErrorCompleted(bool, const nlohmann::json&) {}

std::string CArborServerSystem::valueText(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
    {
        // Large enough for any finite double: %f writes the greatest ones with 309 digits before
        // the point, plus a sign, the point and six decimals.
        char text[512];
        std::snprintf(text, sizeof(text), "%f", value.get<double>());
        return text;
    }
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_null())
        return "null";
    // Arrays and objects have no text of their own here.
    return std::string();
}

// A body that does not parse, or is no object, gives no result at all. Otherwise each key is read
// by itself: a file with only video_frequency leaves the other two unset, and updateParameters
// then keeps their stored values.
std::optional<CArborServerSystem::Parameters> CArborServerSystem::readParameters(const std::string& body)
{
    nlohmann::json root;
    std::string error;
    if (!parseJson(body, root, error) || !root.is_object())
        return std::nullopt;
    Parameters parameters;
    if (const auto found = root.find("share_message"); found != root.end())
        parameters.shareMessage = replaceAll(valueText(*found), "<br>", "\n");
    if (const auto found = root.find("interstitial_frequency"); found != root.end())
        parameters.interstitialFrequency = unsignedOf(*found);
    if (const auto found = root.find("video_frequency"); found != root.end())
        parameters.videoFrequency = unsignedOf(*found);
    return parameters;
}

std::optional<CArborServerSystem::Information> CArborServerSystem::readInformation(const std::string& body)
{
    nlohmann::json root;
    std::string error;
    if (!parseJson(body, root, error) || !root.is_object())
        return std::nullopt;
    // Fields whose key is absent keep the defaults of Information, so a partial file still gives a
    // result.
    Information information;
    if (const auto found = root.find("no"); found != root.end())
        information.no = unsignedOf(*found);
    if (const auto found = root.find("title"); found != root.end())
        information.title = valueText(*found);
    if (const auto found = root.find("messages"); found != root.end() && found->is_array())
    {
        // Each element gives one entry in file order; an array or object among them becomes an
        // empty text, so the entries after it keep their places.
        for (const nlohmann::json& message : *found)
            information.messages.push_back(valueText(message));
    }
    if (const auto found = root.find("action"); found != root.end())
        information.action = valueText(*found);
    if (const auto found = root.find("url"); found != root.end())
        information.url = valueText(*found);
    return information;
}

// Sends a GET for one config file. True means only that the request was sent; onBody runs later,
// and only for a usable answer. After false it is never called.
bool CArborServerSystem::fetchConfigFile(const char* path, std::function<void(const std::string&)> onBody)
{
    CServiceSettings* settings = CServiceSettings::getInstance();
    if (!settings->canUseConfigHost())
        return false;
    e2d::network::HttpClient* client = e2d::network::HttpClient::getInstance();
    if (client == nullptr)
        return false;
    const std::string& caFile = settings->getCaFile();
    // The client is shared, so its certificate file is changed only when it differs; an empty
    // setting leaves the client's own in place.
    if (!caFile.empty() && client->getCaFileName() != caFile)
        client->setCaFileName(caFile);
    auto* request = new e2d::network::HttpRequest();
    request->setRequestType(e2d::network::HttpRequest::Type::GET);
    // The two parts are joined without a separator, so the path has to bring its leading slash.
    request->setUrl(settings->getConfigBaseUrl() + path);
    // A weak pointer, so a waiting request does not itself keep the token alive; the callback can
    // then tell that the token has gone and drop the reply.
    std::weak_ptr<int> alive = lifetime_;
    request->setCallback([alive, onBody = std::move(onBody)](e2d::network::HttpClient*,
                                                             e2d::network::HttpResponse* response) {
        if (alive.expired())
            return;
        // An error status is no file: the stored values stay.
        if (const std::optional<std::string> body = CSupportServerManager::answeredBody(response))
            onBody(*body);
    });
    client->send(request);
    // Gives up the reference from new; done only after send, as the request could otherwise be
    // destroyed before it is handed over.
    request->release();
    return true;
}

void CArborServerSystem::updateParameters()
{
    // Counts the calls, even when no request can be sent.
    ++parameterUpdateCount_;
    (void)fetchConfigFile("/arbor/parameters.txt", [](const std::string& body) {
        const std::optional<Parameters> parameters = readParameters(body);
        if (!parameters)
            return;
        // Looked up when the reply arrives rather than when the request is sent, so no pointer to
        // the saved data has to last through the wait.
        CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
        if (parameters->shareMessage)
            config->setShareMessage(*parameters->shareMessage);
        if (parameters->interstitialFrequency)
            config->setPopupFrequency(*parameters->interstitialFrequency);
        if (parameters->videoFrequency)
            config->setVideoFrequency(*parameters->videoFrequency);
    });
}

// The callback runs only after a usable file has arrived. If no request can be sent, the answer is
// an error or the body is no object, it is not called and the caller gets no sign of it.
void CArborServerSystem::checkInformation(InformationCallback callback)
{
    (void)fetchConfigFile("/arbor/information_ios.txt", [callback = std::move(callback)](const std::string& body) {
        const std::optional<Information> information = readInformation(body);
        // An empty callback is allowed; the file is then fetched and read without effect.
        if (!information || !callback)
            return;
        callback(information->no, information->title, information->messages, information->action, information->url);
    });
}
