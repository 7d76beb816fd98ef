#!/usr/bin/python3
"""A clerk's round on the requests pages in headless Chromium, phone-sized.

Usage: requests.py ADDRESS SHOTS_DIR

Run by tests/test_web_browser, which reads this script's output: after the
first request is filed it prints "FILED <number>" and waits for "APPROVED"
on its input, the approval being booked on the desk meanwhile. Every page
visited is kept as a PNG in SHOTS_DIR. Exits 0 only when every check held.
"""
import base64
import datetime
import os
import re
import select
import signal
import sys
import traceback

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, TimeoutException, WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.remote.remote_connection import RemoteConnection
from selenium.webdriver.support.ui import WebDriverWait

WAIT = 10  # seconds any one page or answer may take
APPROVAL_WAIT = 60  # the desk's approval, booked by the test program

CLERK, PASSWORD, DEPARTMENT = "张三", "zhang-pass", "财务科"


class Stop(Exception):
    """A step whose failure leaves nothing sensible to check after it."""


failures = []


def say(line):
    print(line, flush=True)


def check(ok, what):
    say(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)
    return ok


def need(ok, what):
    if not check(ok, what):
        raise Stop(what)


class Clerk:
    def __init__(self, address, shots):
        self.address = address.rstrip("/")
        self.shots = shots
        self.taken = 0
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=412,915",
                         "--no-first-run", "--disable-extensions"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        RemoteConnection.set_timeout(30)
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver", log_path=os.devnull),
                                       options=options)
        self.driver.set_page_load_timeout(WAIT)
        self.driver.set_script_timeout(WAIT)
        # A headless window is at least 500 px wide whatever it is asked:
        # the page is laid out as the phone's own screen would lay it out.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 412, "height": 915, "deviceScaleFactor": 1, "mobile": True})

    # --- looking --------------------------------------------------------

    def wait(self, condition, what):
        try:
            return WebDriverWait(self.driver, WAIT).until(lambda d: condition())
        except TimeoutException:
            said = self.text(".notice")
            raise Stop("timed out waiting for " + what + " (at " + self.driver.current_url +
                       ("; the page says: " + said if said else "") + ")")

    def one(self, css, within=None):
        found = (within or self.driver).find_elements(By.CSS_SELECTOR, css)
        return found[0] if found else None

    def text(self, css):
        element = self.one(css)
        return element.text.strip() if element else None

    def path(self):
        return re.sub(r"^https?://[^/]+", "", self.driver.current_url)

    def at(self, pattern, what):
        self.wait(lambda: re.fullmatch(pattern, self.path()), what)
        return re.fullmatch(pattern, self.path())

    def no_alert(self, what):
        try:
            alert = self.driver.switch_to.alert
            text = alert.text
            alert.dismiss()
            check(False, what + " (an alert said: " + text + ")")
        except NoAlertPresentException:
            check(True, what)

    def console(self, page):
        """Script errors fail; a resource the page could not load is told."""
        for entry in self.driver.get_log("browser"):
            if entry.get("level") != "SEVERE":
                continue
            message = entry.get("message", "")
            if "Failed to load resource" in message:
                say("NOTE: " + page + ": " + message)
            else:
                check(False, page + ": no error in the browser's console (" + message + ")")

    def overflow(self, page):
        width = self.driver.execute_script(
            "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
        if width[0] > width[1]:
            say("NOTE: %s: the page is %d px wide on a %d px screen" % (page, width[0], width[1]))

    def shot(self, name):
        """The whole page, as tall as it is, at the phone's width."""
        self.taken += 1
        self.console(name)
        self.overflow(name)
        size = self.driver.execute_script(
            "var e = document.documentElement;"
            "return [Math.max(e.scrollWidth, window.innerWidth), Math.max(e.scrollHeight, window.innerHeight)]")
        target = os.path.join(self.shots, "%02d-%s.png" % (self.taken, name))
        try:
            picture = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
                "format": "png", "captureBeyondViewport": True,
                "clip": {"x": 0, "y": 0, "width": size[0], "height": size[1], "scale": 1}})
            with open(target, "wb") as f:
                f.write(base64.b64decode(picture["data"]))
        except WebDriverException:
            self.driver.save_screenshot(target)

    # --- acting ---------------------------------------------------------

    def nav(self, href, pattern, what):
        self.one("header nav a[href='%s']" % href).click()
        self.at(pattern, what)

    def row(self, index):
        return self.driver.find_elements(By.CSS_SELECTOR, "#rows .row")[index]

    def suggestion(self, row, code):
        """The row's suggestion for the code, once the list shows it."""
        listing = self.one(".suggestions", row)

        def found():
            if not listing.is_displayed():
                return None
            for item in listing.find_elements(By.TAG_NAME, "li"):
                if item.text.startswith(code + " "):
                    return item
            return None

        return self.wait(found, "the suggestion of " + code)

    def chosen(self, row, code, name):
        field = self.one("input[name=code]", row)
        label = self.one(".item-name", row)
        self.wait(lambda: field.get_attribute("value") == code and name in label.text,
                  code + " chosen, " + name + " shown under it")
        check(not self.one(".suggestions", row).is_displayed(), "the suggestions close once " + code + " is chosen")

    def type_date(self, field, day):
        """Typed as a person would, in the order the field shows its parts."""
        order = self.driver.execute_script(
            "return new Intl.DateTimeFormat().formatToParts(new Date(2001, 10, 22))"
            ".filter(function (p) { return p.type !== 'literal'; }).map(function (p) { return p.type; })")
        parts = {"year": "%04d" % day.year, "month": "%02d" % day.month, "day": "%02d" % day.day}
        field.send_keys("".join(parts[p] for p in order if p in parts))
        self.wait(lambda: field.get_attribute("value") == day.isoformat(), "the date " + day.isoformat())

    def state(self):
        return self.text("#state")

    def lines(self):
        return [[cell.text.strip() for cell in row.find_elements(By.TAG_NAME, "td")]
                for row in self.driver.find_elements(By.CSS_SELECTOR, "table.lines tbody tr")]

    def submit(self):
        self.one("#file").click()
        return int(self.at(r"/requests/([0-9]+)\?notice=filed", "the filed request's page").group(1))


def approval():
    """The desk's answer on standard input, waited for at most APPROVAL_WAIT."""
    ready, _, _ = select.select([sys.stdin], [], [], APPROVAL_WAIT)
    return sys.stdin.readline().strip() if ready else None


def run(clerk):
    d = clerk.driver
    d.get(clerk.address + "/")
    clerk.at(r"/signin", "the sign-in page")
    size = d.execute_script("return [window.innerWidth, window.innerHeight]")
    say("NOTE: the screen is %d x %d" % (size[0], size[1]))
    clerk.shot("signin")
    clerk.one("input[name=name]").send_keys(CLERK)
    clerk.one("input[name=password]").send_keys(PASSWORD)
    clerk.one("form.signin button[type=submit]").click()
    clerk.at(r"/requests", "the department's list after signing in")
    check(clerk.text("main h2") == DEPARTMENT + "的申请", "the list is titled with the department")
    check(CLERK in clerk.text("header"), "the header names the clerk")
    clerk.shot("list-empty")

    # The first request: one item found by its name and picked with the
    # mouse, one by its code and picked with the keyboard.
    clerk.one("main a.button[href='/new']").click()
    clerk.at(r"/new", "the new-request form")
    clerk.wait(lambda: clerk.one("#add-row").is_displayed(), "the page's script to run")
    need(len(d.find_elements(By.CSS_SELECTOR, "#rows .row")) == 5, "the form offers five rows")
    check(clerk.text("p.fixed") == "部门：" + DEPARTMENT, "the clerk files for their own department")
    first, second = clerk.row(0), clerk.row(1)
    clerk.one("input[name=code]", first).send_keys("签字")
    pen = clerk.suggestion(first, "0101")
    check("签字笔" in pen.text, "the suggestion names 签字笔")
    clerk.shot("suggestions")
    ActionChains(d).move_to_element(pen).click().perform()
    clerk.chosen(first, "0101", "签字笔")

    code = clerk.one("input[name=code]", second)
    code.click()
    code.send_keys("0102")
    clerk.suggestion(second, "0102")
    for _ in range(len(clerk.one(".suggestions", second).find_elements(By.TAG_NAME, "li"))):
        code.send_keys(Keys.ARROW_DOWN)
        if clerk.one(".suggestions li.on", second).text.startswith("0102 "):
            break
    code.send_keys(Keys.ENTER)
    clerk.chosen(second, "0102", "复印纸")
    check(clerk.path() == "/new", "Enter in the list chooses, and does not send the form")

    clerk.one("input[name=quantity]", first).send_keys("3")
    clerk.one("input[name=quantity]", second).send_keys("2")
    clerk.one("input[name=purpose]").send_keys("月底盘点用")
    needed = datetime.date.today() + datetime.timedelta(days=14)
    clerk.type_date(clerk.one("input[name=needed]"), needed)
    clerk.shot("new-filled")
    number = clerk.submit()
    check(clerk.state() == "待审批", "the filed request is 待审批")
    check("申请已提交" in (clerk.text(".notice.ok") or ""), "the page says the request was filed")
    rows = clerk.lines()
    # The name cell carries the model on its second line.
    check([r[:4] for r in rows] == [["0101", "签字笔\n0.5mm", "支", "3"], ["0102", "复印纸\nA4", "包", "2"]],
          "the request shows both rows as asked: %r" % rows)
    check(clerk.one("#cancel") is not None, "a pending request can be taken back")
    clerk.shot("filed")

    say("FILED %d" % number)
    answer = approval()
    need(answer == "APPROVED", "the desk approved request %d (it answered %r)" % (number, answer))
    d.refresh()
    clerk.wait(lambda: clerk.one("#state") is not None, "the request's page again")
    check(clerk.state() == "已批准", "after the approval the request reads 已批准 (it reads %r)" % clerk.state())
    check([r[4:6] for r in clerk.lines()] == [["3", "0"], ["2", "0"]],
          "every row is approved as asked, none issued yet")
    check(clerk.one("#cancel") is None, "an approved request can no longer be taken back")
    clerk.shot("approved")

    # The second request, typed by code, then taken back.
    clerk.nav("/new", r"/new", "the new-request form again")
    clerk.wait(lambda: clerk.one("#add-row").is_displayed(), "the page's script to run")
    first = clerk.row(0)
    clerk.one("input[name=code]", first).send_keys("0101")
    clerk.one("input[name=quantity]", first).send_keys("1")
    clerk.one("input[name=purpose]").send_keys("临时借用")
    other = clerk.submit()
    check(other != number, "the second form files a request of its own")
    check(clerk.state() == "待审批", "the second request is 待审批")
    clerk.shot("second-filed")
    # The page asks before taking a request back: first the clerk thinks again, then means it.
    clerk.one("#cancel").click()
    alert = WebDriverWait(d, WAIT).until(lambda driver: driver.switch_to.alert)
    check("撤销这份申请" in alert.text, "the cancel asks first (%r)" % alert.text)
    alert.dismiss()
    check(clerk.state() == "待审批", "a dismissed question cancels nothing")
    clerk.one("#cancel").click()
    WebDriverWait(d, WAIT).until(lambda driver: driver.switch_to.alert).accept()
    clerk.at(r"/requests/%d\?notice=cancelled" % other, "the cancelled request's page")
    check(clerk.state() == "已撤销", "the taken-back request reads 已撤销 (it reads %r)" % clerk.state())
    check(clerk.one("#cancel") is None, "a taken-back request offers no second cancel")
    clerk.shot("cancelled")

    clerk.nav("/requests", r"/requests", "the department's list")
    listed = d.find_elements(By.CSS_SELECTOR, "table.heads tbody tr")
    states = sorted(row.find_elements(By.CSS_SELECTOR, ".state")[0].text for row in listed)
    check(states == sorted(["已批准", "已撤销"]), "the list shows both requests with their states: %r" % states)
    clerk.shot("list")

    # A name made to break out of the page is shown as the text it is.
    clerk.nav("/new", r"/new", "the new-request form for the search")
    clerk.wait(lambda: clerk.one("#add-row").is_displayed(), "the page's script to run")
    first = clerk.row(0)
    clerk.one("input[name=code]", first).send_keys("0103")
    hostile = clerk.suggestion(first, "0103")
    clerk.no_alert("the hostile name in the suggestions runs nothing")
    check("<script>" in hostile.text, "the suggestion shows the name as text: %r" % hostile.text)
    clerk.shot("hostile-suggestion")
    ActionChains(d).move_to_element(hostile).click().perform()
    clerk.chosen(first, "0103", "<script>")
    clerk.no_alert("the hostile name under the chosen row runs nothing")
    check(len(d.find_elements(By.TAG_NAME, "script")) == 1, "the page holds its own script only")
    clerk.shot("hostile-chosen")

    clerk.one("header form.signout button").click()
    clerk.at(r"/signin", "the sign-in page after signing out")
    check(clerk.one("header nav") is None, "signed out, the header names no one")
    clerk.shot("signed-out")
    d.get(clerk.address + "/requests")
    clerk.at(r"/signin", "the sign-in page for a signed-out visitor")


def main():
    if len(sys.argv) != 3:
        say("usage: requests.py ADDRESS SHOTS_DIR")
        return 2
    # Ended by the test program: the browser is still closed.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
    os.makedirs(sys.argv[2], exist_ok=True)
    # A picture left by an earlier run would pass for one of this run.
    for old in os.listdir(sys.argv[2]):
        if re.fullmatch(r"[0-9]{2}-[a-z-]+\.png", old):
            os.remove(os.path.join(sys.argv[2], old))
    clerk = None
    try:
        clerk = Clerk(sys.argv[1], sys.argv[2])
        run(clerk)
    except Stop as stop:
        if not failures or failures[-1] != str(stop):
            check(False, str(stop))
    except WebDriverException as problem:
        check(False, "the browser failed: %s" % (problem.msg or repr(problem)))
    except Exception as problem:  # a page not as expected: told, not left as a bare trace
        traceback.print_exc()
        check(False, "the script broke: %r" % problem)
    finally:
        if clerk is not None:
            if failures:
                try:
                    clerk.shot("failed")
                except WebDriverException:
                    pass
            clerk.driver.quit()
    say("PASSED" if not failures else "FAILED: %d check(s)" % len(failures))
    return 0 if not failures else 1


if __name__ == "__main__":
    sys.exit(main())
